// qvtpreview on a spool job of 1 MB, to its text dump and to one PDF, against reading the
// same file with `cat FILE >/dev/null`. The job is a real print run's bytes (the Epson run of
// three copies two across that the print tests check QVT sends) repeated. Medians of
// several runs of each, and the ratios.
//
//   preview_vs_cat [RUNS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/print_goldens.h"

namespace {

namespace fs = std::filesystem;

// The median wall time of the shell command, in milliseconds.
double MedianMs(const std::string& command, int runs) {
  std::vector<double> ms;
  for (int n = 0; n < runs; ++n) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "preview_vs_cat: failed: %s\n", command.c_str());
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("preview-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string& run = print_goldens::kCurrentRecordThreeCopiesTwoAcross;
  const std::string rows = run.substr(print_goldens::kEpsonSetup.size());
  std::string job = print_goldens::kEpsonSetup;
  while (job.size() + rows.size() <= (1u << 20)) job += rows;
  const std::string file = (dir / "job.prn").string();
  std::ofstream(file, std::ios::binary) << job;

  const std::string preview = QVTPREVIEW_BINARY;
  MedianMs("cat '" + file + "' >/dev/null", 1);  // into the page cache first
  const double cat_ms = MedianMs("cat '" + file + "' >/dev/null", runs);
  const double text_ms = MedianMs(preview + " --text '" + file + "' >/dev/null", runs);
  const double pdf_ms =
      MedianMs(preview + " --pdf '" + (dir / "job.pdf").string() + "' '" + file + "'", runs);
  const auto pdf_bytes = fs::file_size(dir / "job.pdf");
  fs::remove_all(dir);

  std::printf("job: %zu bytes, %zu label rows, median of %d runs\n", job.size(),
              (job.size() - print_goldens::kEpsonSetup.size()) / rows.size() * 2, runs);
  std::printf("cat FILE >/dev/null:      %8.1f ms\n", cat_ms);
  std::printf("qvtpreview --text:        %8.1f ms  (%.1f x cat)\n", text_ms, text_ms / cat_ms);
  std::printf("qvtpreview --pdf:         %8.1f ms  (%.1f x cat, %ju bytes of PDF)\n", pdf_ms,
              pdf_ms / cat_ms, uintmax_t(pdf_bytes));
  return 0;
}
