// From exec to the first full frame: QVT starting on its machine until the terminal shows the
// whole main menu, against an ncurses program that reads the same screen from a file and shows
// it, and the memory each holds resident then. Paired runs, one after the other; the medians
// and the median of the pairs' ratios. A start takes about 2 ms, so that a few pairs slowed by
// the rest of the machine move the median little, 101 pairs are run unless told otherwise.
//
//   startup_vs_ncurses [RUNS]
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/pty_harness.h"
#include "bench/row.h"

namespace {

// The processor time a process has had, in milliseconds: the first field of
// /proc/<pid>/schedstat (nanoseconds on the processor).
double CpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = -1;
  in >> ns;
  return ns / 1e6;
}

// The resident memory of a process, in megabytes: VmRSS in /proc/<pid>/status.
double RssMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return -1;
}

struct Times {
  double wall = -1, cpu = -1;  // milliseconds; negative when the frame never came
  double rss = -1;             // megabytes
};

// From the fork to the read that completed the screen, and the processor time the program
// had used by then, and its resident memory.
Times ToFullFrame(bench::PtyProgram& program, const std::vector<std::string>& argv,
                  const std::string& dir,
                  const std::vector<std::pair<std::string, std::string>>& env,
                  const bench::Screen& screen) {
  Times times;
  bench::Clock::time_point start = bench::Clock::now();
  if (!program.Start(argv, dir, env)) return times;
  if (!program.ReadUntil([&] { return bench::ScreenOf(program.term) == screen; })) return times;
  times.wall = std::chrono::duration<double, std::milli>(program.last_read - start).count();
  times.cpu = CpuMs(program.pid);
  times.rss = RssMb(program.pid);
  program.Stop();
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 101;
  std::string scratch = bench::ScratchDir("qvt-bench-startup");
  std::string home = scratch + "/home";
  bench::QvtRun qvt = bench::CaptureQvt(home);
  if (qvt.screens.empty()) {
    std::fprintf(stderr, "QVT did not show its main menu\n");
    return 1;
  }
  std::string file = scratch + "/screens";
  bench::WriteScreens(file, {qvt.screens[0]});
  std::string dir = home + "/c/QVT";
  auto qvt_env = bench::Utf8Env({{"QVT_HOME", home}});
  std::vector<double> ours, theirs, ratios, ours_cpu, theirs_cpu, cpu_ratios, ours_rss, theirs_rss,
      rss_ratios;
  for (int i = -1; i < runs; ++i) {  // the first pair warms the caches and is not counted
    bench::PtyProgram a, b;
    Times q = ToFullFrame(a, {QVT_BINARY}, dir, qvt_env, qvt.screens[0]);
    Times p = ToFullFrame(b, {PEER_BINARY, file}, "", bench::Utf8Env(), qvt.screens[0]);
    if (q.wall < 0 || p.wall < 0) {
      std::fprintf(stderr, "a run did not reach its full frame\n");
      return 1;
    }
    if (i < 0) continue;
    ours.push_back(q.wall);
    theirs.push_back(p.wall);
    ratios.push_back(q.wall / p.wall);
    ours_cpu.push_back(q.cpu);
    theirs_cpu.push_back(p.cpu);
    cpu_ratios.push_back(q.cpu / p.cpu);
    ours_rss.push_back(q.rss);
    theirs_rss.push_back(p.rss);
    rss_ratios.push_back(q.rss / p.rss);
  }
  std::filesystem::remove_all(scratch);
  std::fprintf(stderr, "%d runs                        %8s %8s %8s\n", runs, "QVT", "ncurses",
               "ratio");
  std::fprintf(stderr, "exec to first full frame, ms  %8.2f %8.2f %8.2f\n", bench::Median(ours),
               bench::Median(theirs), bench::Median(ratios));
  std::fprintf(stderr, "processor time by then, ms    %8.2f %8.2f %8.2f\n", bench::Median(ours_cpu),
               bench::Median(theirs_cpu), bench::Median(cpu_ratios));
  std::fprintf(stderr, "resident memory then, MB      %8.2f %8.2f %8.2f\n", bench::Median(ours_rss),
               bench::Median(theirs_rss), bench::Median(rss_ratios));
  bench::Row("exec to first full frame", bench::Median(ours), bench::Median(theirs), "%.2f", "ms",
             bench::Median(ratios));
  bench::Row("processor time by then", bench::Median(ours_cpu), bench::Median(theirs_cpu), "%.2f",
             "ms", bench::Median(cpu_ratios));
  bench::Row("resident memory at the main menu", bench::Median(ours_rss), bench::Median(theirs_rss),
             "%.1f", "MB", bench::Median(rss_ratios));
  return 0;
}
