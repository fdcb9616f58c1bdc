// The command interpreter: which program a command names, and how it runs.
#include "platform/command.h"

#include <signal.h>

#include "platform/tty.h"
#include "platform/video.h"
#include "tests/platform/dos_fixture.h"

namespace dostest {
namespace {

class Command : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    pc::Machine().dos_path = "C:\\BIN;C:\\TOOLS\\";
    fs::create_directories(Host("c/CUR"));
    ASSERT_TRUE(pc::dos::ChangeDir("C:\\CUR"));
  }
  void Link(const std::string& relative, const char* program) {
    fs::create_directories(Host(relative).parent_path());
    fs::create_symlink(program, Host(relative));
  }
  // The screen's rows down to the last one written, without trailing blanks.
  static std::string Screen() {
    std::string text, row;
    for (int r = 0; r < pc::video::kRows; ++r) {
      row.clear();
      for (int c = 0; c < pc::video::kColumns; ++c)
        row += char(pc::video::Page()[(r * pc::video::kColumns + c) * 2]);
      text += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    }
    return text.substr(0, text.find_last_not_of('\n') + 1);
  }
};

TEST_F(Command, AProgramIsLookedForAsCommandComLooksForIt) {
  for (const char* file : {"CUR/A.EXE", "BIN/A.COM", "BIN/B.EXE", "BIN/B.COM", "TOOLS/C.EXE",
                           "BIN/E.BAT", "BIN/F.TXT", "TOOLS/D.EXE"})
    Put("c/" + std::string(file), "");
  fs::create_directories(Host("c/BIN/D.COM"));
  struct Case {
    const char* word;
    const char* found;
  } cases[] = {
      {"a", "A.EXE"},               // the current directory comes first
      {"B", "C:\\BIN\\B.COM"},      // .COM before .EXE
      {"b.exe", "C:\\BIN\\B.EXE"},  // an extension names one file
      {"C", "C:\\TOOLS\\C.EXE"},    // a PATH entry with its own backslash
      {"C:\\TOOLS\\C", "C:\\TOOLS\\C.EXE"},
      {"\\BIN\\A", "\\BIN\\A.COM"},  // a directory names the one place to look
      {"TOOLS\\C", ""},              // ... relative to the current one
      {"D", "C:\\TOOLS\\D.EXE"},     // a directory is no program
      {"E", ""},                     // batch files need a shell
      {"E.BAT", ""},
      {"F.TXT", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::FindProgram(c.word), c.found) << c.word;
}

TEST_F(Command, TheRestOfTheLineReachesTheProgramAsArgumentsAndNoShellSeesIt) {
  Link("c/BIN/ECHO.COM", "/bin/echo");
  EXPECT_EQ(pc::RunCommand("  echo a;b   $(x) 'q' >out\tC:\\X.000/ND /LPT1"), 0);
  EXPECT_EQ(pc::RunCommand("ECHO/L two"), 0);
  EXPECT_EQ(Screen(), "a;b $(x) 'q' >out C:\\X.000/ND /LPT1\n/L two");
  EXPECT_FALSE(fs::exists(Host("c/CUR/out")));
  EXPECT_EQ(pc::video::GetCursor().row, 2);
  EXPECT_EQ(pc::video::GetCursor().col, 0);
}

TEST_F(Command, TheProgramRunsInTheCurrentDosDirectoryAndGivesBackItsExitCode) {
  Link("c/BIN/PWD.COM", "/bin/pwd");
  Link("c/BIN/FALSE.EXE", "/bin/false");
  fs::create_directories(Host("c/CUR/SUB"));
  ASSERT_TRUE(pc::dos::ChangeDir("SUB"));
  EXPECT_EQ(pc::RunCommand("pwd"), 0);
  EXPECT_EQ(Screen(), fs::canonical(Host("c/CUR/SUB")).string());
  EXPECT_EQ(pc::RunCommand("FALSE"), 1);
}

// The label program ignores SIGPIPE and SIGXFSZ for itself (a write to a closed reader or past
// the file size limit fails as an error instead); a program it starts would otherwise be left
// unable to die of a closed pipe, and blocked signals would never reach it.
TEST_F(Command, TheProgramStartsWithNoSignalIgnoredOrBlocked) {
  Link("c/BIN/GREP.COM", "/bin/grep");
  struct sigaction ignore {
  }, pipe{}, size{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &pipe);
  ::sigaction(SIGXFSZ, &ignore, &size);
  sigset_t blocked, before;
  sigemptyset(&blocked);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&blocked, sig);
  ::sigprocmask(SIG_BLOCK, &blocked, &before);
  const int code = pc::RunCommand("grep -E ^Sig(Blk|Ign): /proc/self/status");
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(SIGPIPE, &pipe, nullptr);
  ::sigaction(SIGXFSZ, &size, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Screen(), "SigBlk: 0000000000000000\nSigIgn: 0000000000000000");
}

// A program that a signal ends did not succeed: its code says which signal, as a shell's does.
TEST_F(Command, AProgramEndedByASignalGivesBack128AndTheSignal) {
  for (int sig : {SIGTERM, SIGKILL, SIGPIPE, SIGINT}) {
    SCOPED_TRACE(sig);
    Put("c/BIN/DIE.COM", "#!/bin/sh\nkill -" + std::to_string(sig) + " $$\necho alive\n");
    fs::permissions(Host("c/BIN/DIE.COM"), fs::perms(0755));
    EXPECT_EQ(pc::RunCommand("die"), 128 + sig);
  }
  EXPECT_EQ(Screen(), "");
}

TEST_F(Command, AWordThatNamesNoProgramThatCanRunIsABadCommand) {
  Put("c/BIN/PLAIN.COM", "not a host program");
  pc::tty::SetAttribute(0x1E);
  EXPECT_EQ(pc::RunCommand("NOSUCH /X"), -1);
  EXPECT_EQ(pc::RunCommand("plain"), -1);
  EXPECT_EQ(pc::RunCommand(""), -1);
  EXPECT_EQ(Screen(),
            "Bad command or file name\nBad command or file name\nBad command or file name");
  EXPECT_EQ(pc::video::Page()[1], 0x1E);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace dostest
