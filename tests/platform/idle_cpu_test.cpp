// A program that waits for a key sleeps: over ten seconds it uses under 1% of one core.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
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

TEST(IdleCpu, AProgramWaitingForAKeyUsesUnderOnePercentOfACore) {
  termtest::PtyRun run;
  ASSERT_TRUE(
      run.Start(WaitForOneKey, testing::TempDir() + "/idle-cpu-" + std::to_string(::getpid())));
  ASSERT_TRUE(run.ReadUntil([&] { return run.term.Row(0) == "W"; })) << run.term.Text();
  double before = CpuSeconds(run.program);
  auto start = std::chrono::steady_clock::now();
  // Keep reading the terminal meanwhile, as a terminal emulator would.
  run.ReadUntil([] { return false; }, 10000);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double used = CpuSeconds(run.program) - before;
  ASSERT_GE(before, 0);
  EXPECT_LT(used, 0.01 * seconds) << used << " s of CPU in " << seconds << " s";
  run.Send("k");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
}

}  // namespace
