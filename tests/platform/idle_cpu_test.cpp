// A program that waits for a key sleeps: over ten seconds it uses under 1% of one core.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "tests/platform/terminal_pty.h"

namespace {

int WaitForOneKey() {
  pc::video::Page()[0] = 'W';
  pc::kbd::ReadKey();
  return 0;
}

// User plus system time of a process, in seconds, from /proc/<pid>/stat.
double CpuSeconds(pid_t pid) {
  std::string stat;
  char buf[1024];
  int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY);
  if (fd < 0) return -1;
  ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  stat.assign(buf, n > 0 ? size_t(n) : 0);
  // Fields after the command name: state is field 3, utime 14 and stime 15.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

TEST(IdleCpu, AProgramWaitingForAKeyUsesUnderOnePercentOfACore) {
  termtest::PtyRun run;
  ASSERT_TRUE(run.Start(WaitForOneKey, testing::TempDir() + "/idle-cpu"));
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
