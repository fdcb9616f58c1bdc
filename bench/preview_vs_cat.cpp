// qvtpreview against programs that do the same work: its PNG pages against pdftoppm drawing
// the preview's own PDF at the same resolution, its PDF against enscript | ps2pdf setting the
// same text, its text dump against cat reading the job; and its peak memory on a job ten
// times as large. The jobs are Epson print runs of four labels across, six lines a label,
// address lines of the print tests' kind, repeated to the size. Medians of several runs. The
// files are made in memory (/dev/shm when there is one) so that both sides draw rather than
// wait for the disk: the preview makes each file whole on the disk before it names it.
// Each figure is a ROW line for bench/all.sh on standard output (bench/row.h).
//
//   preview_vs_cat [RUNS]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/row.h"
#include "tests/print_goldens.h"

extern char** environ;


namespace {

namespace fs = std::filesystem;
namespace g = print_goldens;

struct Run {
  double ms = 0;
  long peak_kb = 0;  // the child's largest resident set
};

// The shell command run once: its wall time and peak memory; the bench ends when it fails.
Run Measure(const std::string& command) {
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  struct rusage usage {};
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
      ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "preview_vs_cat: failed: %s\n", command.c_str());
    std::exit(1);
  }
  return {
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
      usage.ru_maxrss};
}

// The median of several runs, each measure on its own.
Run Median(const std::string& command, int runs) {
  std::vector<double> ms;
  std::vector<long> kb;
  for (int n = 0; n < runs; ++n) {
    const Run r = Measure(command);
    ms.push_back(r.ms);
    kb.push_back(r.peak_kb);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(kb.begin(), kb.end());
  return {ms[ms.size() / 2], kb[kb.size() / 2]};
}

// A print run of about the size given: forms of six lines, rows of four labels.
std::string Job(size_t size) {
  const std::string setup = g::Esc("@") + g::Esc("C") + g::Chr(6) + g::Esc("D") + g::Chr(20) +
                            g::Chr(40) + g::Chr(60) + g::Chr(0);
  std::string row;
  for (const char* line : {"Margaret Lee", "1234 Elmwood Ave", "Springfield IL"}) {
    for (int k = 0; k < 4; ++k) row += std::string(line) + (k < 3 ? "\t" : "\r\n");
  }
  row += "\r\n\r\n\r\n";
  std::string job = setup;
  while (job.size() + row.size() <= size) job += row;
  return job;
}

std::string Quote(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::string WriteJob(const fs::path& dir, const std::string& name, size_t size) {
  const fs::path file = dir / name;
  std::ofstream(file, std::ios::binary) << Job(size);
  return Quote(file);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
  const fs::path dir = base / ("preview-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string preview = QVTPREVIEW_BINARY;
  const std::string small = WriteJob(dir, "small.prn", 16 << 10);
  const std::string job = WriteJob(dir, "job.prn", 1 << 20);
  const std::string large = WriteJob(dir, "large.prn", 10 << 20);
  const std::string small_pdf = Quote(dir / "small.pdf"), pdf = Quote(dir / "job.pdf");
  const std::string text = Quote(dir / "job.txt");
  Measure(preview + " --pdf " + small_pdf + " " + small);
  Measure(preview + " --text " + job + " >" + text);
  Measure("cat " + job + " " + large + " >/dev/null");  // into the page cache first

  const Run png = Median(preview + " --png " + Quote(dir / "ours") + " " + small, runs);
  const Run pdftoppm =
      Median("pdftoppm -r 150 -png " + small_pdf + " " + Quote(dir / "theirs"), runs);
  const Run ours_pdf = Median(preview + " --pdf " + pdf + " " + job, runs);
  const Run enscript =
      Median("enscript -q -B -p - " + text + " | ps2pdf - " + Quote(dir / "peer.pdf"), runs);
  const Run dump = Median(preview + " --text " + job + " >/dev/null", runs);
  const Run cat = Median("cat " + job + " >/dev/null", runs);
  const Run large_pdf = Median(preview + " --pdf " + Quote(dir / "large.pdf") + " " + large, runs);
  size_t pages = 0;
  while (fs::exists(dir / ("ours-" + std::to_string(pages + 1) + ".png"))) ++pages;
  fs::remove_all(dir);

  std::fprintf(stderr, "median of %d runs\n", runs);
  std::fprintf(stderr, "--png, 16 kB job: %zu pages\n", pages);
  bench::Row("png of a 16 kB job, against pdftoppm -r 150 -png of its PDF", png.ms, pdftoppm.ms,
             "%.1f", "ms");
  bench::Row("pdf of a 1 MB job, against enscript | ps2pdf of its text", ours_pdf.ms, enscript.ms,
             "%.1f", "ms");
  bench::Row("text dump of a 1 MB job, against cat", dump.ms, cat.ms, "%.1f", "ms");
  bench::Row("peak memory of --pdf, a 10 MB job against a 1 MB job", double(large_pdf.peak_kb),
             double(ours_pdf.peak_kb), "%.0f", "kB");
  return 0;
}
