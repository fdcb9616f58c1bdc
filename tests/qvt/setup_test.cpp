// The set-up screen from the main menu: the round of its fields, the checks that keep the
// cursor in a field, the full check as it is left and the refusals of the main menu after it,
// and saving the values into QVT.CFG and into the selected label file.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "screen_reader.h"
#include "setup_fixture.h"

namespace {

using pc::kbd::KeyEvent;
namespace keys = pc::keys;
using qvttest::ScreenText;

// A piece of a key script: typed text or one key.
struct Piece {
  Piece(const char* text) : text(text) {}
  Piece(KeyEvent key) : key(key), is_key(true) {}
  std::string text;
  KeyEvent key{};
  bool is_key = false;
};

// The shipped settings: width 36, 7 lines, margin 2, gaps 2 and 2, 1 copy, style 0, 1 across;
// scheme 1, no queue, LPT1, time-out 20, reserved 1, English.
const std::string kShipped = "3607020202010011210201ENG";

class Setup : public qvttest::MenuScreenTest {
 protected:
  // The main menu's set-up command, then the pieces.
  void OpenSetup(const std::vector<Piece>& pieces) {
    Type("s\r");
    for (const Piece& p : pieces) {
      if (p.is_key)
        Keys({p.key});
      else
        Type(p.text);
    }
  }
  // The fields the keys after the two of the main menu found the cursor in.
  std::vector<int16_t> SetupFields() const {
    std::vector<int16_t> fields;
    for (size_t k = 2; k < seen.size(); ++k) fields.push_back(seen[k].field);
    return fields;
  }
  bool MessageSeen(int n) const {
    for (const Seen& s : seen)
      if (s.message == Message(n)) return true;
    return false;
  }
  std::string DataFile(const std::string& name) const {
    return ReadFile("LABELS/" + name + ".LBL");
  }
};

TEST_F(Setup, TheFieldsGoRoundAndUpGoesBackFromTheFirstToTheLast) {
  std::vector<Piece> pieces(13, keys::kEnter);
  for (KeyEvent k : {keys::kUp, keys::kUp, keys::kDown, keys::kEnter, keys::kEsc, keys::kEsc})
    pieces.push_back(k);
  OpenSetup(pieces);
  RunProgram();
  EXPECT_EQ(SetupFields(), (std::vector<int16_t>{2, 3, 4, 5, 6, 7, 23, 24, 41, 42, 43, 44, 46, 2,
                                                 46, 44, 46, 2, 25}));
  EXPECT_EQ(qvt::SettingsValid, -1);
  EXPECT_EQ(qvt::HelpContext, 112);  // the main menu again, on its Setup button
  EXPECT_EQ(ScreenText(3, 7, 9), "Main menu");
  EXPECT_EQ(ReadFile("QVT/QVT.CFG"), config);  // the question answered with Esc
}

TEST_F(Setup, TheScreenShowsItsFormAndHelpFollowsTheField) {
  std::vector<int16_t> help;
  pc::kbd::SetKeyHook([&](const KeyEvent&) {
    help.push_back(qvt::HelpContext);
    return false;
  });
  OpenSetup(std::vector<Piece>(13, keys::kEnter));
  RunProgram();
  help.erase(help.begin(), help.begin() + 2);
  EXPECT_EQ(help, (std::vector<int16_t>{210, 210, 220, 230, 240, 250, 260, 270, 272, 274, 276, 278,
                                        282}));
  EXPECT_EQ(ScreenText(3, 7, 5), "Setup");
  EXPECT_EQ(ScreenText(5, 2, 24), "Label width, characters ");
  EXPECT_EQ(ScreenText(12, 2, 13), "Labels across");
  EXPECT_EQ(ScreenText(9, 43, 8), "Language");
  EXPECT_EQ(ScreenText(22, 5, 5), "\x18 \x19 a");
  // The values of the shipped settings in their fields; the reserved field 45 is not shown.
  EXPECT_EQ(
      ScreenText(5, 35, 2) + ScreenText(6, 35, 2) + ScreenText(11, 35, 2) + ScreenText(12, 35, 1),
      "3607001");
  EXPECT_EQ(ScreenText(5, 74, 1) + ScreenText(6, 74, 1) + ScreenText(7, 74, 1) +
                ScreenText(8, 74, 3) + ScreenText(9, 74, 3),
            "1N1020ENG");
  EXPECT_EQ(ScreenText(10, 74, 1), " ");
  EXPECT_EQ(qvttest::ScreenAttr(5, 35), qvt::AttrField);
}

// Each case is the set-up from its first field; the value it refuses keeps the cursor in its
// field, whatever key left it, until the field holds a value it takes.
TEST_F(Setup, AFieldThatIsNotAcceptableKeepsTheCursor) {
  const KeyEvent enter = keys::kEnter, esc = keys::kEsc, up = keys::kUp;
  struct Case {
    const char* what;
    std::vector<Piece> pieces;  // the last Esc answers the save question
    std::vector<int16_t> fields;
    std::function<bool()> after;
  } cases[] = {
      {"0 in the width field, left with Esc and Up",
       {"00", esc, up, "40", esc, esc},
       {2, 2, 2, 2, 2, 2, 2, 25},
       [] { return qvt::LabelFormat.LabelWidth == 40; }},
      {"11 lines",
       {enter, "11", enter, "10", up, esc, esc},
       {2, 3, 3, 3, 3, 3, 3, 2, 25},
       [] { return qvt::LabelFormat.LinesPerLabel == 10; }},
      // The key trap takes Ctrl+Enter before the test sees it.
      {"a blank copies field, which reads as 0",
       {enter, enter, enter, enter, enter, keys::kCtrlEnter, "03", esc, esc},
       {2, 3, 4, 5, 6, 7, 7, 7, 25},
       [] { return qvt::LabelFormat.Copies == 3; }},
      {"style 17 names no style; 61 does",
       {enter, enter, enter, enter, enter, enter, "17", enter, "61", esc, esc},
       {2, 3, 4, 5, 6, 7, 23, 23, 23, 23, 23, 23, 25},
       [] { return qvt::LabelFormat.StyleWord == 0x0101; }},
      {"a letter that is not one of the answer letters",
       {enter, enter, enter, enter, enter, enter, enter, enter, enter, "X", enter, "Y", enter, up,
        "n", esc, esc},
       {2, 3, 4, 5, 6, 7, 23, 24, 41, 42, 42, 42, 42, 43, 42, 42, 25},
       [] { return qvt::FieldValues[42] == "N"; }},
      {"a time-out of 0 and one of 256",
       {up, up, "000", enter, "256", enter, "255", esc, esc},
       {2, 46, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 25},
       [] { return qvt::FieldValues[44] == "255"; }},
      {"a language other than ENG and GER",
       {up, "fra", esc, "ger", esc, esc},
       {2, 46, 46, 46, 46, 46, 46, 46, 46, 25},
       [] { return qvt::FieldValues[46] == "GER"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    OpenSetup(c.pieces);
    RunProgram();
    EXPECT_EQ(SetupFields(), c.fields);
    EXPECT_TRUE(MessageSeen(8));
    EXPECT_TRUE(c.after());
    TearDown();
  }
}

// The Epson's tab stops are bytes: labels across whose last column would need a stop past 255
// ((across - 1) x (width + gap)) are refused with message 8. The LaserJet places columns by
// number and takes them all.
TEST_F(Setup, LabelsAcrossRefusesTabStopsBeyondAByte) {
  const KeyEvent enter = keys::kEnter, esc = keys::kEsc;
  struct Case {
    const char *width, *gap, *across;
    bool laserjet, taken;
  } cases[] = {
      {"60", "26", "4", false, false},  // 3 x 86 = 258
      {"60", "26", "3", false, true},   // 2 x 86 = 172
      {"60", "25", "4", false, true},   // 3 x 85 = 255
      {"60", "99", "1", false, true},   // one across never tabs
      {"60", "99", "2", false, true},   // 159
      {"60", "99", "3", false, false},  // 2 x 159 = 318
      {"01", "99", "4", false, false},  // 3 x 100
      {"60", "99", "4", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.gap << " " << c.across);
    SetUp();
    pc::SetCommandTail(c.laserjet ? "/LJ" : "");
    std::vector<Piece> pieces = {c.width, enter, enter, enter,    enter, c.gap,
                                 enter,   enter, enter, c.across, esc};
    if (!c.taken) pieces.insert(pieces.end(), {"1", esc});
    pieces.push_back(esc);  // the save question
    OpenSetup(pieces);
    RunProgram();
    std::vector<int16_t> fields = SetupFields();
    ASSERT_EQ(fields.size(), c.taken ? 14u : 16u);
    // The key after the Esc in the labels-across field: the save question, or the same field.
    EXPECT_EQ(fields[13], c.taken ? 25 : 24);
    EXPECT_EQ(MessageSeen(8), !c.taken);
    EXPECT_EQ(qvt::LabelFormat.LabelsAcross, c.taken ? c.across[0] - '0' : 1);
    pc::SetCommandTail("");
    TearDown();
  }
}

TEST_F(Setup, AStyleCodeFromTheFileThatNamesNoStyleIsToldAsTheCursorReachesIt) {
  SetSettings("3607020202011711210201ENG");  // style 17
  OpenSetup({keys::kEsc, keys::kEsc});
  RunProgram();
  // Not a value the full check tests: the set-up passes with the style word left at -1.
  EXPECT_EQ(qvt::LabelFormat.StyleWord, -1);
  EXPECT_EQ(qvt::SettingsValid, -1);

  SetUp();
  SetSettings("3607020202011711210201ENG");
  const KeyEvent enter = keys::kEnter;
  OpenSetup({enter, enter, enter, enter, enter, enter, enter, "05", keys::kEsc, keys::kEsc});
  RunProgram();
  std::vector<int16_t> fields = SetupFields();
  ASSERT_EQ(fields.size(), 11u);
  EXPECT_EQ(fields[6], 23);
  EXPECT_EQ(seen[2 + 6].message, Message(8));  // before anything is typed in the field
  EXPECT_EQ(fields[7], 23);                    // Enter on 17: refused
  EXPECT_EQ(qvt::LabelFormat.StyleWord, 16);   // code 5: master select 16
}

// A value that came from the configuration and was never edited fails the full check as the
// screen is left: message 9, and the record screen and the pack command refuse until the
// set-up passes.
TEST_F(Setup, TheFullCheckTestsEveryValueAndTheMainMenuRefusesAfterIt) {
  struct Case {
    const char* what;
    std::string block;
  } cases[] = {
      {"gap between rows 31", "3607023102010011210201ENG"},
      {"labels across 0", "3607020202010001210201ENG"},
      {"queue position 3, no answer letter", "3607020202010011310201ENG"},
      {"port 3", "3607020202010011230201ENG"},
      {"time-out 0", "3607020202010011210001ENG"},
      {"language FRA", "3607020202010011210201FRA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SetSettings(c.block);
    OpenSetup({keys::kEsc});
    Type("l\r");
    RunProgram();
    EXPECT_EQ(qvt::SettingsValid, 0);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[3].message, Message(9));  // after the set-up
    EXPECT_EQ(MessageLine(), Message(9));    // and after the refused record screen
    EXPECT_EQ(ReadFile("QVT/QVT.CFG"), config);
    TearDown();
  }

  // Mended in the set-up, the values pass and the commands run again.
  SetUp();
  SetSettings("3607020202010011230201ENG");  // port 3
  ShipLabelFile("ADDRESS");
  SetLastFile("C:\\LABELS\\ADDRESS");
  OpenSetup({keys::kEsc});
  Type("c\r");
  OpenSetup({keys::kUp, keys::kUp, keys::kUp, "1", keys::kEsc, "n\r", "n\r"});
  Type("c\r");
  RunProgram();
  EXPECT_EQ(qvt::SettingsValid, -1);
  EXPECT_EQ(qvt::FieldValues[43], "1");
  EXPECT_EQ(ScreenText(3, 7, 17), "Pack a label file");
  EXPECT_EQ(ReadFile("QVT/QVT.CFG"), config);  // both questions answered no
}

// A label file for the saving tests: the shipped ADDRESS with another first line and, for
// line_end "\n", LF line ends.
class SetupSaving : public Setup {
 protected:
  void SetUp() override {
    Setup::SetUp();
    ShipLabelFile("ADDRESS");
    SetLastFile("C:\\LABELS\\ADDRESS");
  }
  std::string LabelFile(const std::string& first_line, const std::string& line_end = "\r\n") {
    std::string rest = qvttest::ReadShipped("ADDRESS.LBL");
    rest.erase(0, rest.find("\r\n") + 2);
    if (line_end == "\n")
      for (size_t at = rest.find("\r\n"); at != std::string::npos; at = rest.find("\r\n", at))
        rest.erase(at, 1);
    return first_line + line_end + rest;
  }
  // The set-up left with the width typed as 42, then yes to each of the questions.
  void SaveWidth42(int questions) {
    std::vector<Piece> pieces = {"42", keys::kEsc};
    for (int k = 0; k < questions; ++k) pieces.push_back("y\r");
    OpenSetup(pieces);
    RunProgram();
  }
  // QVT.CFG with the block of the saved values, the options its own.
  std::string SavedConfig() const {
    std::string want = config;
    want.replace(76, 25, "4207020202010011210201ENG");
    return want;
  }
};

TEST_F(SetupSaving, TheBlockGoesIntoQvtCfgAndTheLabelFilesFirstLine) {
  const std::string shipped = "3607020202010011210201ENG", saved = "4207020202010011210201ENG";
  struct Case {
    const char* what;
    std::string first_line, line_end, written;
    int16_t message;
  } cases[] = {
      {"the version before this one, brought up to the current tag", ".LAB112" + shipped, "\r\n",
       ".LAB114" + saved, 0},
      {"the current version", ".LAB114" + shipped, "\r\n", ".LAB114" + saved, 0},
      {"the oldest version: its own tag and the format alone", ".LAB108" + shipped.substr(0, 15),
       "\r\n", ".LAB108" + saved.substr(0, 15), 54},
      {"LF line ends", ".LAB112" + shipped, "\n", ".LAB114" + saved, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteFile("LABELS/ADDRESS.LBL", LabelFile(c.first_line, c.line_end));
    SaveWidth42(2);
    EXPECT_EQ(ReadFile("LABELS/ADDRESS.LBL"), LabelFile(c.written, c.line_end));
    EXPECT_EQ(ReadFile("QVT/QVT.CFG"), SavedConfig());
    EXPECT_EQ(MessageLine(), Message(c.message));
    EXPECT_TRUE(errors.empty());
    TearDown();
  }
}

// The format that the label file cannot take is still saved in QVT.CFG, and in force; the file
// stays byte for byte as it was and the message line says why, without troubling the program's
// error handler.
TEST_F(SetupSaving, ALabelFileThatCannotTakeTheFormatStaysAsItWas) {
  const std::filesystem::path d = drive_c.string() + "-d";
  struct Case {
    const char* what;
    std::string first_line;
    std::function<void()> refuse;
    int questions;  // a file that may only be read is refused before the second one
    int16_t message;
  } cases[] = {
      {"mode 0444", ".LAB1143607020202010011210201ENG",
       [&] { std::filesystem::permissions(d / "ADDRESS.LBL", std::filesystem::perms(0444)); }, 1,
       5},
      {"drive read-only in the profile", ".LAB1143607020202010011210201ENG",
       [] { pc::Machine().drives['D'].readonly = true; }, 1, 39},
      // Written at its full width, the block would run over the line end into the first
      // record.
      {"a first line cut to the format by hand", ".LAB112360702020201001", [] {}, 2, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::filesystem::create_directories(d);
    std::string file = LabelFile(c.first_line);
    std::ofstream(d / "ADDRESS.LBL", std::ios::binary) << file;
    std::filesystem::copy_file(Host("LABELS/ADDRESS.IDX"), d / "ADDRESS.IDX");
    pc::Machine().drives['D'].host = d.string();
    SetLastFile("D:\\ADDRESS");
    // The file is selected at start-up as it was; it turns bad while the set-up screen is open.
    bool refused = false;
    pc::kbd::SetKeyHook([&](const KeyEvent&) {
      if (!refused && CursorField() == 2) c.refuse();
      refused = refused || CursorField() == 2;
      return false;
    });
    SaveWidth42(c.questions);
    pc::Machine().drives['D'].readonly = false;
    std::filesystem::permissions(d / "ADDRESS.LBL", std::filesystem::perms(0644));
    std::ifstream in(d / "ADDRESS.LBL", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), file);
    EXPECT_EQ(ReadFile("QVT/QVT.CFG"), SavedConfig());
    EXPECT_EQ(qvt::LabelFormat.LabelWidth, 42);
    EXPECT_EQ(MessageLine(), Message(c.message));
    EXPECT_EQ(qvt::LabelName, "ADDRESS");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(qvt::FileMode(qvt::kSlotData), 0);
    TearDown();
    std::filesystem::remove_all(d);
  }
}

// Written over its old characters, the format needs no free space: a really full disk takes
// it. The disk is a 64 KB tmpfs on drive D:, mounted directly as root, else in a user and mount
// namespace of this test process.
TEST_F(SetupSaving, AFullDiskStillTakesTheFormat) {
  const std::filesystem::path d = drive_c.string() + "-full";
  std::filesystem::create_directories(d);
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  auto mount_it = [&] { return mount("none", d.c_str(), "tmpfs", 0, "size=64k") == 0; };
  if (!mount_it()) {
    bool in_namespace = uid != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    if (in_namespace) {
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (!in_namespace || !mount_it()) {
      std::filesystem::remove_all(d);
      GTEST_SKIP() << "no tmpfs can be mounted here";
    }
  }
  const std::string shipped = ".LAB1143607020202010011210201ENG";
  std::ofstream(d / "ADDRESS.LBL", std::ios::binary) << LabelFile(shipped);
  std::filesystem::copy_file(Host("LABELS/ADDRESS.IDX"), d / "ADDRESS.IDX");
  {
    std::ofstream filler(d / "FILLER", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
  }
  EXPECT_EQ(std::filesystem::space(d).available, 0u);
  pc::Machine().drives['D'].host = d.string();
  SetLastFile("D:\\ADDRESS");
  SaveWidth42(2);
  std::ifstream in(d / "ADDRESS.LBL", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            LabelFile(".LAB1144207020202010011210201ENG"));
  EXPECT_EQ(MessageLine(), Message(0));
  EXPECT_TRUE(errors.empty());
  umount2(d.c_str(), MNT_DETACH);
  std::filesystem::remove_all(d);
}

TEST_F(SetupSaving, ALabelFileGoneSinceItWasSelectedIsDeselected) {
  // The file goes while the set-up screen is open.
  pc::kbd::SetKeyHook([this](const KeyEvent&) {
    if (qvt::CurRow == 5) std::filesystem::remove(Host("LABELS/ADDRESS.LBL"));
    return false;
  });
  SaveWidth42(1);
  EXPECT_EQ(ReadFile("QVT/QVT.CFG"), SavedConfig());
  EXPECT_EQ(MessageLine(), Message(29));
  EXPECT_EQ(qvt::LabelName, "(no file)");
  EXPECT_EQ(qvt::FieldValues[26].substr(0, 18), "C:\\LABELS\\ADDRESS ");
  EXPECT_EQ(ScreenText(25, 2, 15), "File: (no file)");
}

}  // namespace
