// HELPGEN's dialogue on the headless PC: its screen, the name checks with their messages, the
// overwrite question, the free-space check on a really full disk, and a manual that cannot
// be written to the end.
#include "helpgen/helpgen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "helpgen_fixture.h"
#include "platform/errors.h"
#include "platform/keyboard.h"

namespace {

namespace fs = std::filesystem;
namespace keys = pc::keys;
using pc::kbd::KeyEvent;

// A small help file of two pages and the manual HELPGEN makes of it.
std::string HelpPages() {
  std::string help;
  for (const char* title : {"One", "Two"}) {
    help += std::string(".@111") + title + "\r\n";
    for (int k = 1; k <= 14; ++k) help += "Line " + std::to_string(k) + "\r\n";
  }
  return help;
}
std::string ManualOfHelpPages() {
  std::string manual;
  for (const char* title : {"One", "Two"}) {
    manual += " \r\n" + std::string(10, ' ') + title + "\r\n" + std::string(10, ' ') + "===\r\n";
    for (int k = 1; k <= 14; ++k)
      manual += std::string(10, ' ') + "Line " + std::to_string(k) + "\r\n";
  }
  return manual + std::string(35, ' ') + "Page 1\f\r\n";
}

class HelpGen : public helpgentest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    WriteFile("QVT/QVT44.HLP", HelpPages());
    pc::kbd::SetKeyHook([this](const KeyEvent&) {
      at_key.push_back(Screen());
      return false;
    });
  }
  void TearDown() override {
    pc::kbd::SetKeyHook({});
    MachineTest::TearDown();
  }
  static std::string Screen() {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += ScreenText(row, 1, 80) + "\n";
    return text;
  }
  // Runs HELPGEN to its end; its exit code.
  int Run() {
    at_key.clear();
    try {
      return helpgen::HelpGen();
    } catch (const pc::ProgramExit& e) {
      return e.code;
    }
  }
  static std::string FinalMessage() {
    std::string text = ScreenText(14, 2, 60);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // A keyboard without the keys a run left unread, and a script of its own.
  void NewKeyboard() {
    script = &pc::UseHeadless();
    pc::kbd::Flush();
  }
  std::vector<std::string> at_key;  // the screen as each key came
};

TEST_F(HelpGen, AsksForBothNamesAndWritesTheManual) {
  // Each name after a pause, so that its first key finds the screen ready for it.
  script->Pause(1).Type("QVT44.HLP\r").Pause(1).Type("MANUAL.TXT\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("QVT/MANUAL.TXT"), ManualOfHelpPages());
  // The dialogue as the first key found it, then as the second name began.
  ASSERT_GE(at_key.size(), 11u);
  const std::string& first = at_key[0];
  EXPECT_EQ(first.substr(81 + 16, 44), "Help File Conversion Utility  (Version 1.00)");
  EXPECT_EQ(first.substr(4 * 81 + 1, 15), "Help file name:");
  EXPECT_EQ(first.substr(6 * 81 + 1, 17), std::string(17, ' ')) << "one question at a time";
  EXPECT_EQ(at_key[10].substr(4 * 81 + 19, 10), "QVT44.HLP ");
  EXPECT_EQ(at_key[10].substr(6 * 81 + 1, 17), "Manual file name:");
  // Afterwards only the count of lines read is left, on a cleared screen.
  EXPECT_EQ(ScreenText(12, 1, 21), " Processing line: 30 ");
  EXPECT_EQ(ScreenText(2, 17, 10), std::string(10, ' '));
  EXPECT_EQ(FinalMessage(), "");
  EXPECT_EQ(ScreenAttr(12, 2), 7);
}

TEST_F(HelpGen, TheFieldsAreEditedInPlace) {
  // Left, Home, Del, End, Backspace, Insert (overwriting), and typing past the field's end.
  script->Type("XQVT44.HLX").Key(keys::kHome).Key(keys::kDel).Key(keys::kEnd);
  script->Key(keys::kBackspace).Type("P").Key(keys::kEnter);
  script->Type("MANUAL.TXX").Key(keys::kLeft).Key(keys::kIns).Type("T").Key(keys::kHome);
  script->Key(keys::kRight).Key(keys::kIns).Type("\x82").Key(keys::kLeft).Key(keys::kDel);
  script->Key(keys::kEnd).Type(std::string(40, 'Z')).Key(keys::kEnter);
  EXPECT_EQ(Run(), 0);
  // The manual name became "MANUAL.TXT" followed by Z up to the 40 characters of the field:
  // refused by QUALIFYP, so the help name must have been right to get there.
  EXPECT_EQ(FinalMessage(), "Invalid file specification");
  EXPECT_EQ(at_key.back().substr(6 * 81 + 19, 40), "MANUAL.TXT" + std::string(30, 'Z'));
  EXPECT_EQ(ScreenAttr(7, 20), 112);
  EXPECT_EQ(ScreenAttr(7, 60), 7);
}

TEST_F(HelpGen, NamesThatCannotBeUsedEndItWithTheirMessage) {
  WriteFile("QVT/OLD.TXT", "old");
  fs::create_directories(root / "floppy");
  struct Case {
    const char* help;
    const char* manual;
    std::function<void()> machine;
    std::string message;
  };
  const Case cases[] = {
      {"NOPE.HLP", "", nullptr, "Invalid file specification or file not found"},
      {"QVT+.HLP", "", nullptr, "Invalid file specification or file not found"},
      {"C:\\QVT", "", nullptr, "Invalid file specification or file not found"},  // a directory
      {"QVT44.HLP", "MAN;.TXT", nullptr, "Invalid file specification"},
      {"QVT44.HLP", "TOOLONGNAME.TXT", nullptr, "Invalid file specification"},
      {"QVT44.HLP", "Q:MAN.TXT", nullptr, "Drive not available"},
      {"QVT44.HLP", "C:\\NODIR\\MAN.TXT", nullptr, "Path not found"},
      {"QVT44.HLP", "C:\\QVT", nullptr, "No file name given"},
      {"QVT44.HLP", "A:MAN.TXT",
       [this] { pc::Machine().drives['A'].host = (root / "no-disk").string(); },
       "No disk in drive"},
      {"QVT44.HLP", "A:MAN.TXT",
       [this] {
         pc::Machine().drives['A'] = {(root / "floppy").string(), true};
       },
       "Disk write-protected"},
      {"QVT44.HLP", "MAN.TXT", nullptr, "Insufficient disk space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.help) + " / " + c.manual);
    pc::Machine().drives.erase('A');
    if (c.machine) c.machine();
    pc::dos::Reset();  // the drives as the profile now has them, with their real free space
    pc::dos::ChangeDir("C:\\QVT");
    if (c.message == "Insufficient disk space") pc::dos::SetFreeBytes('C' - 'A', 124999);
    script->Type(std::string(c.help) + "\r");
    if (*c.manual) script->Type(std::string(c.manual) + "\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(FinalMessage(), c.message);
    EXPECT_TRUE(script->ScriptDone());
    // Nothing was written anywhere.
    EXPECT_EQ(std::distance(fs::directory_iterator(Host("QVT")), fs::directory_iterator()), 2);
    EXPECT_TRUE(fs::is_empty(root / "floppy"));
  }
  // With enough room the same name works.
  pc::dos::SetFreeBytes('C' - 'A', 125000);
  script->Type("QVT44.HLP\rMAN.TXT\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("QVT/MAN.TXT"), ManualOfHelpPages());
}

TEST_F(HelpGen, AnExistingManualIsReplacedOnlyAfterYes) {
  struct Case {
    std::vector<KeyEvent> answer;
    bool replaced;
  };
  const Case cases[] = {
      {{{0x1579}, keys::kEnter}, true},   // "y" counts as "Y"
      {{{0x1559}, keys::kEnter}, true},   // "Y"
      {{keys::kEnter}, false},            // the preset "N"
      {{{0x316E}, keys::kEnter}, false},  // "n"
      {{{0x2D78}, keys::kEnter}, false},  // any other letter
      {{keys::kEsc}, false},
  };
  for (const Case& c : cases) {
    WriteFile("QVT/MANUAL.TXT", "old manual");
    script->Type("QVT44.HLP\rMANUAL.TXT\r").Pause(1);
    for (const KeyEvent& key : c.answer) script->Key(key);
    EXPECT_EQ(Run(), 0);
    const std::string& asked = at_key[21];  // as the answer came
    EXPECT_EQ(asked.substr(8 * 81 + 1, 29), "File exists, overwrite (Y/N)?");
    EXPECT_EQ(asked.substr(8 * 81 + 31, 1), "N");
    EXPECT_EQ(ReadFile("QVT/MANUAL.TXT"), c.replaced ? ManualOfHelpPages() : "old manual");
    EXPECT_EQ(FinalMessage(), c.replaced ? "" : "Conversion terminated");
  }
}

TEST_F(HelpGen, TheHelpFileIsNeverItsOwnManual) {
  // The help file under other names: the same name written otherwise, a hard link, and a
  // symlink inside the drive.
  fs::create_hard_link(Host("QVT/QVT44.HLP"), Host("QVT/HARD.HLP"));
  fs::create_directories(Host("DOCS"));
  fs::create_symlink("../QVT/QVT44.HLP", Host("DOCS/LINK.HLP"));
  const std::string help = ReadFile("QVT/QVT44.HLP");
  for (const char* manual : {"QVT44.HLP", "c:\\qvt\\qvt44.hlp", "HARD.HLP", "\\DOCS\\LINK.HLP"}) {
    // A yes stands ready for the overwrite question that must not come.
    NewKeyboard();
    script->Type("QVT44.HLP\r" + std::string(manual) + "\rY\r");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(FinalMessage(), "The manual cannot be the help file itself") << manual;
    EXPECT_EQ(ReadFile("QVT/QVT44.HLP"), help) << manual;
  }
  // A copy of the help file is another file, which the manual may replace.
  WriteFile("QVT/COPY.HLP", help);
  NewKeyboard();
  script->Type("QVT44.HLP\rCOPY.HLP\rY\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("QVT/COPY.HLP"), ManualOfHelpPages());
  EXPECT_EQ(ReadFile("QVT/QVT44.HLP"), help);
}

TEST_F(HelpGen, EscOnEitherNameEndsWithoutAWord) {
  for (const std::string& typed : {std::string(""), std::string("QVT44.HLP\r")}) {
    script->Type(typed).Key(keys::kEsc);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(FinalMessage(), "");
    EXPECT_FALSE(fs::exists(Host("QVT/MANUAL.TXT")));
  }
}

TEST_F(HelpGen, AManualThatCannotBeWrittenEndsItWithTheError) {
  // A manual of mode 0444: the user says yes, DOS refuses the file.
  WriteFile("QVT/MANUAL.TXT", "kept");
  fs::permissions(Host("QVT/MANUAL.TXT"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  script->Type("QVT44.HLP\rMANUAL.TXT\rY\r");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(FinalMessage(), "Error 75: Path/File access error");
  EXPECT_EQ(ReadFile("QVT/MANUAL.TXT"), "kept");
}

TEST_F(HelpGen, AFileSizeLimitStopsTheManualWithDiskFull) {
  // A help file whose manual passes the limit of this process's files.
  std::string help;
  for (int p = 0; p < 400; ++p) help += HelpPages();
  WriteFile("QVT/BIG.HLP", help);
  script->Type("BIG.HLP\rMANUAL.TXT\r");
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // the write fails with "file too large" instead
    const rlimit limit{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int code = Run();
    const std::string message = FinalMessage();
    (void)!::write(pipe_fds[1], message.data(), message.size());
    ::_exit(code);
  }
  ::close(pipe_fds[1]);
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, size_t(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(message, "Error 61: Disk full");
  EXPECT_LE(fs::file_size(Host("QVT/MANUAL.TXT")), 100000u);
}

// Drive D: on a filesystem mounted for the test (as root): a really small tmpfs, or a second
// mount of a folder of drive C:. Skipped when this machine lets no test mount one.
class MountedDrive : public HelpGen {
 protected:
  void SetUp() override {
    HelpGen::SetUp();
    mount_point = root / "d";
    fs::create_directories(mount_point);
  }
  void TearDown() override {
    pc::dos::Reset();  // a program stopped by an error leaves its files open
    if (mounted) {
      EXPECT_EQ(std::system(("umount '" + mount_point.string() + "'").c_str()), 0);
    }
    HelpGen::TearDown();
  }
  // Mounts what the mount options and source name (quoted as needed) on drive D:.
  bool Mount(const std::string& options_and_source) {
    if (::geteuid() != 0) return false;
    const std::string command =
        "mount " + options_and_source + " '" + mount_point.string() + "' 2>/dev/null";
    mounted = std::system(command.c_str()) == 0;
    if (!mounted) return false;
    pc::Machine().drives['D'].host = mount_point.string();
    pc::dos::Reset();
    pc::dos::ChangeDir("C:\\QVT");
    return true;
  }
  bool MountSmallDisk(const std::string& size) {
    return Mount("-t tmpfs -o size=" + size + " none");
  }
  fs::path mount_point;
  bool mounted = false;
};

TEST_F(MountedDrive, TheHelpFileOnASecondMountIsNotItsManual) {
  if (!Mount("--bind '" + Host("QVT").string() + "'")) GTEST_SKIP() << "no bind mount here";
  const std::string help = ReadFile("QVT/QVT44.HLP");
  script->Type("QVT44.HLP\rD:\\QVT44.HLP\rY\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(FinalMessage(), "The manual cannot be the help file itself");
  EXPECT_EQ(ReadFile("QVT/QVT44.HLP"), help);
  // Another file on the same mount is written.
  WriteFile("QVT/OLD.TXT", "old manual");
  NewKeyboard();
  script->Type("QVT44.HLP\rD:\\OLD.TXT\rY\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile("QVT/OLD.TXT"), ManualOfHelpPages());
  EXPECT_EQ(ReadFile("QVT/QVT44.HLP"), help);
}

TEST_F(MountedDrive, AFullDiskIsRefusedBeforeAnythingIsWritten) {
  if (!MountSmallDisk("64k")) GTEST_SKIP() << "no tmpfs can be mounted here";
  script->Type("QVT44.HLP\rD:MANUAL.TXT\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(FinalMessage(), "Insufficient disk space");
  EXPECT_TRUE(fs::is_empty(mount_point));
}

TEST_F(MountedDrive, ADiskThatFillsUpUnderTheManualEndsItWithTheError) {
  if (!MountSmallDisk("256k")) GTEST_SKIP() << "no tmpfs can be mounted here";
  std::string help;
  for (int p = 0; p < 1200; ++p) help += HelpPages();
  WriteFile("QVT/BIG.HLP", help);
  script->Type("BIG.HLP\rD:MANUAL.TXT\r");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(FinalMessage(), "Error 61: Disk full");
}

}  // namespace
