// From exec to the first full frame: QVT starting on its machine until the terminal shows the
// whole main menu, against an ncurses program that reads the same screen from a file and shows
// it. Paired runs, one after the other; the medians and the median of the pairs' ratios.
//
//   startup_vs_ncurses [RUNS]
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/pty_harness.h"

namespace {

// The processor time a process has had, in milliseconds: the first field of
// /proc/<pid>/schedstat (nanoseconds on the processor).
double CpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = -1;
  in >> ns;
  return ns / 1e6;
}

struct Times {
  double wall = -1, cpu = -1;  // milliseconds; negative when the frame never came
};

// From the fork to the read that completed the screen, and the processor time the program
// had used by then.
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
  program.Stop();
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 21;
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
  std::vector<double> ours, theirs, ratios, ours_cpu, theirs_cpu, cpu_ratios;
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
  }
  std::filesystem::remove_all(scratch);
  std::printf("%d runs                        %8s %8s %8s\n", runs, "QVT", "ncurses", "ratio");
  std::printf("exec to first full frame, ms  %8.2f %8.2f %8.2f\n", bench::Median(ours),
              bench::Median(theirs), bench::Median(ratios));
  std::printf("processor time by then, ms    %8.2f %8.2f %8.2f\n", bench::Median(ours_cpu),
              bench::Median(theirs_cpu), bench::Median(cpu_ratios));
  return 0;
}
