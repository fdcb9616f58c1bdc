// Wake-ups, processor time and resident memory while idle at the main menu: QVT against an
// ncurses program showing the same screen and waiting for a key. Both sit side by side for the
// same seconds.
//
//   idle_vs_ncurses [SECONDS]     (default 30)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/pty_harness.h"
#include "bench/row.h"
#include "tests/platform/terminal_pty.h"

namespace {

// User and system time in clock ticks: fields 14 and 15 of /proc/<pid>/stat.
long CpuTicks(pid_t pid) {
  std::vector<std::string> fields = termtest::StatFields(pid);
  return fields.size() < 13 ? -1 : std::stol(fields[14 - 3]) + std::stol(fields[15 - 3]);
}

// The resident set in kilobytes: VmRSS of /proc/<pid>/status.
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  std::string scratch = bench::ScratchDir("qvt-bench-idle");
  std::string home = scratch + "/home";
  bench::QvtRun capture = bench::CaptureQvt(home);
  if (capture.screens.empty()) {
    std::fprintf(stderr, "QVT did not show its main menu\n");
    return 1;
  }
  std::string file = scratch + "/screens";
  bench::WriteScreens(file, {capture.screens[0]});

  bench::PtyProgram qvt, peer;
  if (!qvt.Start({QVT_BINARY}, home + "/c/QVT", bench::Utf8Env({{"QVT_HOME", home}})) ||
      !qvt.ReadUntil([&] { return bench::ScreenOf(qvt.term) == capture.screens[0]; }) ||
      !bench::StartPeer(peer, file, capture.screens[0])) {
    std::fprintf(stderr, "the programs did not show the main menu\n");
    return 1;
  }
  // Settle, then count while reading both terminals, as terminal emulators would.
  qvt.ReadUntilQuiet(500);
  peer.ReadUntilQuiet(500);
  long qvt_switches = termtest::ContextSwitches(qvt.pid),
       peer_switches = termtest::ContextSwitches(peer.pid);
  long qvt_ticks = CpuTicks(qvt.pid), peer_ticks = CpuTicks(peer.pid);
  bench::Clock::time_point end = bench::Clock::now() + std::chrono::seconds(seconds);
  while (bench::Clock::now() < end) {
    qvt.ReadUntilQuiet(100);
    peer.ReadUntilQuiet(100);
  }
  qvt_switches = termtest::ContextSwitches(qvt.pid) - qvt_switches;
  peer_switches = termtest::ContextSwitches(peer.pid) - peer_switches;
  qvt_ticks = CpuTicks(qvt.pid) - qvt_ticks;
  peer_ticks = CpuTicks(peer.pid) - peer_ticks;
  const long qvt_kb = ResidentKb(qvt.pid), peer_kb = ResidentKb(peer.pid);
  peer.Send("q");
  peer.Stop();
  qvt.Stop();
  std::filesystem::remove_all(scratch);

  std::fprintf(stderr, "idle at the main menu for %d s        %8s %8s %8s\n", seconds, "QVT",
               "ncurses", "ratio");
  auto row = [](const char* what, double ours, double theirs, const char* format,
                const char* unit) {
    std::fprintf(stderr, "%-36s %8.2f %8.2f ", what, ours, theirs);
    if (theirs > 0)
      std::fprintf(stderr, "%8.2f\n", ours / theirs);
    else
      std::fprintf(stderr, "%8s\n", "-");
    bench::Row(what, ours, theirs, format, unit);
  };
  row("wake-ups per second", double(qvt_switches) / seconds, double(peer_switches) / seconds,
      "%.2f", "/s");
  row("processor time, clock ticks", double(qvt_ticks), double(peer_ticks), "%.0f", "ticks");
  row("resident memory", double(qvt_kb), double(peer_kb), "%.0f", "kB");
  return 0;
}
