// Starting a program: the profile, the machine's memory and the terminal are checked before the
// program runs.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "full_disk.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/pc.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;  // the exit code; -1 when a signal ended the program
  std::string err;
};

class RunProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("qvt-run-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_ / "c/QVT");
  }
  void TearDown() override { fs::remove_all(home_); }

  // Runs a program in a child with no controlling terminal and the given profile text;
  // in_child runs in the child first.
  Outcome Run(const std::string& profile, bool needs_screen, int (*main)(),
              const std::function<void()>& in_child = {}) {
    std::ofstream(home_ / "machine.ini") << profile;
    int pipefd[2];
    EXPECT_EQ(::pipe(pipefd), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();
      ::dup2(pipefd[1], 2);
      ::setenv("QVT_HOME", home_.c_str(), 1);
      ::unsetenv("QVT_MACHINE");
      if (in_child) in_child();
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
    return out;
  }

  // The file size limit of the shell (ulimit -f), for the child.
  static std::function<void()> FileLimit(rlim_t bytes) {
    return [bytes] {
      rlimit limit{bytes, bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    };
  }

  fs::path home_;
};

int ReturnsSeven() {
  return 7;
}
int ExitsThree() {
  pc::Exit(3);
}

// Saves a megabyte the way the programs save their files; a failure gets the default answer.
int SavesAMegabyte() {
  pc::dos::Handle h = pc::dos::Open("C:\\BIG.DAT", pc::dos::Mode::Output);
  std::string bytes(1 << 20, 'x');
  pc::dos::Write(h, bytes.data(), int32_t(bytes.size()));
  pc::dos::Close(h);
  return 0;
}

// Prints a short label and ends before the printer port has been idle long enough.
int PrintsALabel() {
  pc::dos::Handle h = pc::dos::Open("LPT1", pc::dos::Mode::Output);
  pc::dos::Write(h, "label\r\n", 7);
  pc::dos::Close(h);
  return 0;
}

int Lines(const std::string& text) {
  return int(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(RunProgram, ABadProfileLineStopsWithExitCodeTwo) {
  Outcome o = Run("video.adapter = plasma\n", false, ReturnsSeven);
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find("machine.ini, line 1: bad value \"plasma\" for video.adapter\n"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(Lines(o.err), 1);
}

TEST_F(RunProgram, AFullScreenProgramWithoutTerminalSaysSoAndEndsWithOne) {
  Outcome o = Run("", true, ReturnsSeven);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err.rfind("PROBE.EXE: ", 0), 0u) << o.err;
  EXPECT_EQ(Lines(o.err), 1);
}

TEST_F(RunProgram, TheExitCodeComesFromReturnOrExit) {
  EXPECT_EQ(Run("", false, ReturnsSeven).code, 7);
  EXPECT_EQ(Run("", false, ExitsThree).code, 3);
}

TEST_F(RunProgram, TheMachinesMemoryIsKeptForThisUserOnly) {
  ASSERT_EQ(Run("", false, ReturnsSeven).code, 7);
  struct stat run {
  }, memory{};
  ASSERT_EQ(::stat((home_ / "run").c_str(), &run), 0);
  ASSERT_EQ(::stat((home_ / "run/memory").c_str(), &memory), 0);
  EXPECT_EQ(run.st_mode & 0777, 0700u);
  EXPECT_EQ(memory.st_mode & 0777, 0600u);
  EXPECT_EQ(memory.st_size, 640 * 1024);
}

// Past the limit a write fails as on a full disk, with the error's normal handling.
TEST_F(RunProgram, AFileLimitMakesASaveADiskFullError) {
  Outcome o = Run("", false, SavesAMegabyte, FileLimit(700000));
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "Error 61: Disk full\n");
}

// Below the size of the machine's memory no program can start: it says so, and leaves no
// empty memory file that the next start would find.
TEST_F(RunProgram, AFileLimitBelowTheMemorySizeStopsWithOneLine) {
  Outcome o = Run("", false, ReturnsSeven, FileLimit(4096));
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err.rfind("PROBE.EXE: cannot make the machine's memory " +
                            (home_ / "run/memory").string() + " 655360 bytes long: ",
                        0),
            0u)
      << o.err;
  EXPECT_EQ(Lines(o.err), 1);
  EXPECT_FALSE(fs::exists(home_ / "run/memory"));
  EXPECT_EQ(Run("", false, ReturnsSeven).code, 7);
}

// The memory is written through a map of the file: on a disk without room for it that would be
// a bus error at the first write, so the room is taken before the program starts.
TEST_F(RunProgram, NoRoomForTheMemoryStopsWithOneLine) {
  pctest::FullDisk full(home_ / "run");
  if (!full.mounted) GTEST_SKIP() << "no tmpfs can be mounted here";
  fs::permissions(home_ / "run", fs::perms::owner_all);
  Outcome o = Run("", false, ReturnsSeven);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "PROBE.EXE: cannot make the machine's memory " +
                       (home_ / "run/memory").string() +
                       " 655360 bytes long: No space left on device\n");
  EXPECT_FALSE(fs::exists(home_ / "run/memory"));
}

// The folder of the memory is a directory of this user's that nobody else may use; a program
// stops with one line at anything else, and leaves it as it is.
TEST_F(RunProgram, TheMemorysFolderMustBeThisUsersAlone) {
  const fs::path run = home_ / "run", open_folder = home_ / "open";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"link to an open folder",
       [&] {
         fs::create_directory(open_folder);
         fs::permissions(open_folder, fs::perms::all);
         fs::create_symlink(open_folder, run);
       },
       "it is a symbolic link"},
      {"folder of mode 0777",
       [&] {
         fs::create_directory(run);
         fs::permissions(run, fs::perms::all);
       },
       "other users may use it"},
      {"folder others may read",
       [&] {
         fs::create_directory(run);
         fs::permissions(run, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
       },
       "other users may use it"},
      {"folder of another user",
       [&] {
         fs::create_directory(run);
         fs::permissions(run, fs::perms::owner_all);
         ASSERT_EQ(::chown(run.c_str(), 65534, 65534), 0);
       },
       "it belongs to another user"},
      {"file", [&] { std::ofstream(run) << "memory?"; }, "it is not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(run);
    fs::remove_all(open_folder);
    c.make();
    const fs::file_status before = fs::symlink_status(run);
    Outcome o = Run("", false, ReturnsSeven);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "PROBE.EXE: will not keep the machine's memory in " + run.string() + ": " +
                         c.why + "\n");
    EXPECT_EQ(fs::symlink_status(run).permissions(), before.permissions());
    EXPECT_FALSE(fs::exists(run / "memory"));
  }
}

// The job ends with the program, when no print call is left to hear that it did not arrive.
TEST_F(RunProgram, APrintJobLostAtTheEndIsReportedInOneLine) {
  Outcome o = Run("lpt1 = device:/dev/full\n", false, PrintsALabel);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(
      o.err,
      "PROBE.EXE: the last print job for LPT1 was not written out whole (device:/dev/full)\n");
  EXPECT_EQ(Run("lpt1 = device:/dev/null\n", false, PrintsALabel).err, "");
}

// The memory file is written by every program of the machine: whatever stands at its place
// other than a regular file of this user is left alone.
TEST_F(RunProgram, TheMemoryFileMustBeARegularFileOfThisUser) {
  fs::path memory = home_ / "run/memory", victim = home_ / "victim", nowhere = home_ / "nowhere";
  struct Case {
    const char* what;
    std::function<bool()> make;  // false: cannot be made here
  } cases[] = {
      {"link to another file",
       [&] {
         fs::create_symlink(victim, memory);
         return true;
       }},
      {"link to nothing",
       [&] {
         fs::create_symlink(nowhere, memory);
         return true;
       }},
      {"named pipe", [&] { return ::mkfifo(memory.c_str(), 0600) == 0; }},
      {"file of another user",
       [&] {
         std::ofstream(memory) << "";
         return ::chown(memory.c_str(), 65534, 65534) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home_ / "run");
    fs::create_directories(home_ / "run");
    fs::permissions(home_ / "run", fs::perms::owner_all);
    std::ofstream(victim) << "precious";
    if (!c.make()) continue;
    Outcome o = Run("", false, ReturnsSeven);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "PROBE.EXE: will not use " + memory.string() +
                         " as the machine's memory: it is not a regular file owned by this user\n");
    EXPECT_EQ(fs::file_size(victim), 8u);
    EXPECT_FALSE(fs::exists(nowhere));
  }
}

}  // namespace
