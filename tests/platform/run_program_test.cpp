// Starting a program: the profile and the terminal are checked before the program runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/errors.h"
#include "platform/pc.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string err;
};

// Runs a program in a child with no controlling terminal and the given profile text.
Outcome RunDetached(const std::string& profile, bool needs_screen, int (*main)()) {
  fs::path home = fs::temp_directory_path() / ("qvt-run-" + std::to_string(::getpid()));
  fs::create_directories(home);
  std::ofstream(home / "machine.ini") << profile;
  int pipefd[2];
  EXPECT_EQ(::pipe(pipefd), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::dup2(pipefd[1], 2);
    ::setenv("QVT_HOME", home.c_str(), 1);
    ::unsetenv("QVT_MACHINE");
    char name[] = "probe";
    char* argv[] = {name, nullptr};
    int code = pc::RunProgram({"PROBE.EXE", needs_screen}, 1, argv, main);
    ::_exit(code);
  }
  ::close(pipefd[1]);
  Outcome out;
  char buf[512];
  for (ssize_t n; (n = ::read(pipefd[0], buf, sizeof buf)) > 0;) out.err.append(buf, size_t(n));
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  fs::remove_all(home);
  return out;
}

int ReturnsSeven() { return 7; }
int ExitsThree() { pc::Exit(3); }

TEST(RunProgram, ABadProfileLineStopsWithExitCodeTwo) {
  Outcome o = RunDetached("video.adapter = plasma\n", false, ReturnsSeven);
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find("machine.ini, line 1: bad value \"plasma\" for video.adapter\n"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1);
}

TEST(RunProgram, AFullScreenProgramWithoutTerminalSaysSoAndEndsWithOne) {
  Outcome o = RunDetached("", true, ReturnsSeven);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err.rfind("PROBE.EXE: ", 0), 0u) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1);
}

TEST(RunProgram, TheExitCodeComesFromReturnOrExit) {
  EXPECT_EQ(RunDetached("", false, ReturnsSeven).code, 7);
  EXPECT_EQ(RunDetached("", false, ExitsThree).code, 3);
}

}  // namespace
