// A program that waits for a key sleeps: over a few seconds it neither uses the processor nor
// wakes up again and again to look for the key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "tests/platform/terminal_pty.h"

namespace {

int WaitForOneKey() {
  pc::video::Page()[0] = 'W';
  pc::kbd::ReadKey();
  return 0;
}

// User plus system time of a process, in seconds: fields 14 and 15 of /proc/<pid>/stat.
double CpuSeconds(pid_t pid) {
  std::vector<std::string> fields = termtest::StatFields(pid);
  if (fields.size() < 13) return -1;
  long utime = std::stol(fields[14 - 3]), stime = std::stol(fields[15 - 3]);
  return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// How often the threads of a process have gone to sleep: each time it woke up before, it went
// back to sleep once.
long Sleeps(pid_t pid) {
  long sleeps = 0;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("voluntary_ctxt_switches:"))
        sleeps += std::stol(line.substr(line.find(':') + 1));
  }
  return sleeps;
}

TEST(IdleCpu, AProgramWaitingForAKeyNeitherSpinsNorKeepsWakingUp) {
  termtest::PtyRun run;
  ASSERT_TRUE(
      run.Start(WaitForOneKey, testing::TempDir() + "/idle-cpu-" + std::to_string(::getpid())));
  ASSERT_TRUE(run.ReadUntil([&] { return run.term.Row(0) == "W"; })) << run.term.Text();
  const double cpu_before = CpuSeconds(run.program);
  const long sleeps_before = Sleeps(run.program);
  auto start = std::chrono::steady_clock::now();
  // Keep reading the terminal meanwhile, as a terminal emulator would.
  run.ReadUntil([] { return false; }, 2500);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds(run.program) - cpu_before;
  const long wakeups = Sleeps(run.program) - sleeps_before;
  ASSERT_GE(cpu_before, 0);
  EXPECT_LT(cpu, 0.01 * seconds) << cpu << " s of CPU in " << seconds << " s";
  // Waking at every tick of the clock would still do; every few milliseconds would not.
  EXPECT_LT(wakeups, 25 * seconds) << wakeups << " wake-ups in " << seconds << " s";
  run.Send("k");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
}

}  // namespace
