// The main screen and its menu, run as the whole program on the shipped configuration and
// English language file; and the main module's helpers.
#include "qvt/app/mainmenu.h"
#include "qvt/labels/records.h"
#include "qvt/ui/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "fixture.h"
#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "qvt/app/startup.h"
#include "console/screen.h"
#include "qvt/printing/findonpath.h"
#include "qvt/state/state.h"
#include "screen_reader.h"

namespace {

using pc::kbd::KeyEvent;
namespace keys = pc::keys;

using qvttest::ReadShipped;
// Short names for the screen readers. Rows and columns count from 1; Text takes the row, the first
// column and the number of cells, so its result keeps the blanks at the end.
const auto& Attr = qvttest::ScreenAttr;
const auto& Text = qvttest::ScreenText;
const auto& Row = qvttest::ScreenRow;

// The fixture for the menu tests. A test scripts its keys, then runs the program or just the menu
// until the script runs dry, and reads what is left on the screen.
class MainMenu : public qvttest::ProgramTest {
 protected:
  // Tests that loop over cases call this again for each one: it sets the script pointer, reads the
  // language file afresh and drops the last case's on_key, which may hold references to variables
  // that are gone.
  void SetUp() override {
    ProgramTest::SetUp();
    script = &pc::UseHeadless();
    language = ReadShipped("QVT44.DIC");
    ASSERT_FALSE(language.empty()) << "the shipped language file is built into data/";
    WriteFile("QVT/QVT.CFG", ReadShipped("QVT.CFG"));
    on_key = nullptr;
    // The hook sees a key before the program acts on it, so on_key finds the screen as the
    // previous key left it. It looks on_key up at each key, which lets a test set it after SetUp.
    pc::kbd::SetKeyHook([this](const KeyEvent& key) {
      if (on_key) on_key(key);
      return false;
    });
  }

  // Runs the whole program on the script: the exit code, or -1 when the script ran out while
  // the program waited for a key.
  int RunProgram() {
    // Written here and not in SetUp, so that a test can change the language text before the
    // program reads it.
    WriteFile("QVT/QVT44.DIC", language);
    try {
      qvt::QvtMain();
    } catch (const pc::ProgramExit& e) {
      return e.code;
    } catch (const pc::ScriptExhausted&) {
    }
    return -1;
  }
  // Start-up, then the state a test needs, then the main menu until the script runs out.
  void RunMenuAfter(const std::function<void()>& prepare) {
    // The state is prepared after StartUp, which would otherwise replace the selected file and
    // settings with its own. Only the end of the script is caught: a menu that quits the program
    // would fail the test.
    WriteFile("QVT/QVT44.DIC", language);
    qvt::StartUp();
    prepare();
    try {
      qvt::MainMenu();
    } catch (const pc::ScriptExhausted&) {
    }
  }

  // The main-menu button drawn in the highlight, 0 when none is.
  static int16_t Highlighted() {
    // Two or more highlighted buttons give -1, and a further one keeps it there because -1 counts
    // as found. A highlight left behind on the old button therefore fails a comparison with any
    // button number.
    int16_t found = 0;
    for (int16_t b = 11; b <= 19; ++b) {
      const auto& def = qvt::ButtonDefs[size_t(b)];
      if (Attr(def[1], def[2]) == qvt::AttrField) found = found ? -1 : b;
    }
    return found;
  }
  static std::string Message() { return Text(3, 30, 50); }
  static std::string MessageText(int n) {
    // Padded or cut to the 50 cells that Message reads, so that the two compare equal only if the
    // rest of the message area is blank.
    std::string text = qvt::MsgText[size_t(n)];
    text.resize(50, ' ');
    return text;
  }

  pc::Headless* script = nullptr;
  std::string language;
  std::function<void(const KeyEvent&)> on_key;
};

// The cast through uint8_t keeps a character above 127 from being sign-extended where char is
// signed: '\x81' gives 0x0081, not 0xFF81.
KeyEvent Letter(char c) {
  return KeyEvent{uint16_t(uint8_t(c))};
}

TEST_F(MainMenu, StartsWithTheMainScreenAndTheFirstButtonHighlighted) {
  // With no keys scripted the program stops at its first wait for a key, so the screen is the one
  // it starts with.
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(Text(3, 7, 9), "Main menu");
  EXPECT_EQ(Text(20, 3, 15), "\xC9\xCD\xB5 Main menu \xC6");
  EXPECT_EQ(Text(20, 66, 14), "\xB5 F1 Help \xC6\xCD\xCD\xBB");
  EXPECT_EQ(Text(21, 3, 4), "\xBA Ch");
  EXPECT_EQ(Text(21, 79, 1), "\xBA");
  EXPECT_EQ(Text(23, 3, 2), "\xC8\xCD");
  EXPECT_EQ(Text(23, 79, 1), "\xBC");
  EXPECT_EQ(Text(22, 5, 5), "About");
  EXPECT_EQ(Text(22, 72, 4), "Quit");
  EXPECT_EQ(Highlighted(), 11);
  EXPECT_EQ(qvt::HelpContext, 111);
  EXPECT_EQ(qvt::HelpScreen, 1);
  // The other buttons in their normal look: the letter in the hot colour.
  EXPECT_EQ(Attr(22, 13), console::ColourAttr(qvt::HotFore, qvt::NormBack));
  EXPECT_EQ(Attr(22, 14), qvt::AttrText);
  // The fixture writes no label file, so none is selected after start-up.
  EXPECT_EQ(Text(25, 2, 40), "File: (no file)" + std::string(25, ' '));
  EXPECT_EQ(Attr(25, 2), qvt::AttrText);
}

TEST_F(MainMenu, TheHighlightWrapsAndJumpsByLetter) {
  struct Case {
    const char* what;
    std::vector<KeyEvent> keys;
    int16_t highlighted;
  } cases[] = {
      {"Left on the first goes to the last", {keys::kLeft}, 19},
      {"Right on the last goes to the first", {keys::kLeft, keys::kRight}, 11},
      {"a letter goes to its button", {Letter('i')}, 18},
      {"a hot key no caption starts with", {Letter('p'), Letter('E')}, 14},
      {"a letter that is no hot key", {Letter('X')}, 11},
  };
  // The case with X has to stay last: the message check after the loop reads the screen that it
  // leaves. The help context follows the highlight as 100 plus the button number, 119 for button
  // 19.
  for (const Case& c : cases) {
    SetUp();
    for (const KeyEvent& key : c.keys) script->Key(key);
    EXPECT_EQ(RunProgram(), -1) << c.what;
    EXPECT_EQ(Highlighted(), c.highlighted) << c.what;
    EXPECT_EQ(qvt::HelpContext, 100 + c.highlighted) << c.what;
  }
  // Only a key that is neither a cursor key, Enter nor a hot key brings message 3.
  EXPECT_EQ(Message(), MessageText(3));
}

TEST_F(MainMenu, ALetterThatStartsTwoCaptionsAlternates) {
  // Button 17 starts with S as button 12 does.
  size_t at = language.find("\"Compact\"");
  ASSERT_NE(at, std::string::npos);
  // The new caption is as long as the old one, 9 characters with its quotes, so the rest of the
  // language file keeps its place.
  language.replace(at, 9, "\"Search \"");
  std::vector<int16_t> seen;
  // Each entry is the highlight before its key acts: 11 before the first s, then 12, 17 and 12
  // again before Left, which moves it to 11. The search for a letter thus goes on from the current
  // button and takes either case.
  on_key = [&](const KeyEvent&) { seen.push_back(Highlighted()); };
  script->Type("s").Pause(1).Type("S").Pause(1).Type("s").Pause(1).Key(keys::kLeft);
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(seen, (std::vector<int16_t>{11, 12, 17, 12}));
  EXPECT_EQ(Highlighted(), 11);
}

TEST_F(MainMenu, TheInformationScreenAnswersEveryKeyButEscWithMessage3) {
  std::vector<std::string> messages;
  std::vector<std::string> panel_rows;
  // Called six times: for the Enter that opens the screen, then for the five keys typed on it.
  // Entry k shows the answer to key k - 1, so entries 2 to 5 answer x, Enter, F2 and Left, and
  // what Esc does is read after the run.
  on_key = [&](const KeyEvent&) {
    messages.push_back(Message());
    panel_rows.push_back(Text(6, 2, 78) + Text(8, 6, 15) + Text(13, 79, 1));
  };
  script->Key(keys::kEnter);
  for (KeyEvent key : {Letter('x'), keys::kEnter, keys::F(2), keys::kLeft, keys::kEsc})
    script->Pause(1).Key(key);
  EXPECT_EQ(RunProgram(), -1);
  ASSERT_EQ(messages.size(), 6u);
  const std::string blank(50, ' ');
  EXPECT_EQ(messages[1], blank);  // the screen has just opened
  for (size_t k = 2; k < 6; ++k) EXPECT_EQ(messages[k], MessageText(3)) << k;
  // The title row fills columns 2 to 79: 17 + 15 + 13 + 19 + 14 = 78 cells.
  std::string title = "\xC9\xCD\xCD\xB5 QVT Labels \xC6" + std::string(15, '\xCD') +
                      "\xB5 About QVT \xC6" + std::string(19, '\xCD') +
                      "\xB5 F1 Help \xC6\xCD\xCD\xBB";
  for (size_t k = 1; k < 6; ++k) EXPECT_EQ(panel_rows[k], title + "QVT keeps lists\xBC") << k;
  // Back on the main menu: the tip of message 23, the highlight on About again.
  EXPECT_EQ(Message(), MessageText(23));
  EXPECT_EQ(Highlighted(), 11);
  EXPECT_EQ(Text(3, 7, 9), "Main menu");
  EXPECT_EQ(Text(8, 6, 15), std::string(15, ' '));
}

TEST_F(MainMenu, QuittingSavesTheCopiedBlockAndSaysGoodbye) {
  // The form editor's Alt+S fills the clipboard; no field of the main screen is edited, so
  // the block is put there as the editor leaves it.
  on_key = [](const KeyEvent&) {
    // The copied rows start at index 1; the empty entry 0 does not reach the saved file. The hook
    // sets the block before both q and Enter, so it is in place when the quit command runs.
    qvt::BlockRows = {"", "Anna Miller", "12 High Street"};
    qvt::BlockFull = -1;
  };
  script->Type("q\r");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(ReadFile("QVT/QVT.SAV"), "Anna Miller\r\n12 High Street\r\n");
  for (int row = 1; row <= 25; ++row) {
    if (row == 12) continue;
    EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
  }
  // 23 blanks, 24 characters of text and 33 blanks make the 80 columns, so the text starts at
  // column 24, where the attribute is read.
  EXPECT_EQ(Row(12), std::string(23, ' ') + "Thank you for using QVT." + std::string(33, ' '));
  EXPECT_EQ(Attr(12, 24), 7);
  // GetCursor counts from 0, unlike Row and Attr: column 0 is the left edge.
  EXPECT_EQ(pc::video::GetCursor().row, 23);
  EXPECT_EQ(pc::video::GetCursor().col, 0);
}

TEST_F(MainMenu, CommandsRefuseWithTheirMessages) {
  struct Case {
    const char* what;
    const char* keys;
    int16_t settings_valid;
    std::string dir, name;
    int16_t message;
  } cases[] = {
      {"records without a file", "l\r", -1, "", "(no file)", 41},
      {"records with a file that is gone", "l\r", -1, "C:\\LABELS\\", "GONE", 29},
      {"records after failed set-up values", "l\r", 0, "", "(no file)", 9},
      {"pack after failed set-up values", "c\r", 0, "C:\\LABELS\\", "GONE", 9},
      {"pack without a file, set-up values failed or not", "c\r", 0, "", "(no file)", 41},
      {"pack with values not yet checked", "c\r", 1, "C:\\LABELS\\", "GONE", 9},
  };
  // The cases fix the order of the checks. Labels looks at the set-up values first, so with 0 and
  // no file it gives message 9; the pack looks for a file first and gives 41 for the same state.
  // For the pack, 1 is refused as 0 is: only -1 means checked and valid.
  for (const Case& c : cases) {
    SetUp();
    // Makes the directory exist, so that only the label file itself is missing from it.
    WriteFile("LABELS/KEEP.TXT", "");
    script->Type(c.keys);
    RunMenuAfter([&] {
      qvt::SettingsValid = c.settings_valid;
      qvt::LabelDir = c.dir;
      qvt::LabelName = c.name;
    });
    EXPECT_EQ(Message(), MessageText(c.message)) << c.what;
    // The next pass starts on the button of the refused command.
    EXPECT_EQ(Highlighted(), c.keys[0] == 'l' ? 13 : 17) << c.what;
  }
  // The file that has gone is deselected; its name waits in field 26 for the open command.
  SetUp();
  WriteFile("LABELS/KEEP.TXT", "");
  script->Type("l\r");
  RunMenuAfter([] {
    qvt::LabelDir = "C:\\LABELS\\";
    qvt::LabelName = "GONE";
  });
  EXPECT_EQ(qvt::LabelDir, "");
  EXPECT_EQ(qvt::LabelName, "(no file)");
  EXPECT_EQ(qvt::FieldValues[26].substr(0, 15), "C:\\LABELS\\GONE ");
  EXPECT_EQ(Text(25, 2, 15), "File: (no file)");
}

TEST_F(MainMenu, TheFileCommandsRunTheirPanels) {
  struct Case {
    const char* keys;
    const char* heading;
    int16_t help_context;
  } cases[] = {
      {"o\r", "Open a label file", 500},
      {"n\r", "Create a label file", 550},
      {"c\r", "Pack a label file", 600},
  };
  for (const Case& c : cases) {
    SetUp();
    WriteFile("LABELS/FILE.LBL", ".LAB1143607020202010011210201ENG\r\n");
    std::string heading;
    int16_t help = 0;
    // Overwritten at each key, so what remains comes from the last one, the key typed in the
    // panel. The heading is read at 19 cells, the length of the longest, and compared only over
    // the length of the expected one.
    on_key = [&](const KeyEvent&) {
      heading = Text(3, 7, 19);
      help = qvt::HelpContext;
    };
    // Esc in the panel's first field; the pack asks first, and Enter takes its answer N.
    script->Type(c.keys).Pause(1).Key(c.keys[0] == 'c' ? keys::kEnter : keys::kEsc);
    // Valid settings and a selected file are needed for the pack to reach its question instead of
    // being refused with message 9 or 41.
    RunMenuAfter([] {
      qvt::SettingsValid = -1;
      qvt::LabelDir = "C:\\LABELS\\";
      qvt::LabelName = "FILE";
    });
    EXPECT_EQ(heading.substr(0, strlen(c.heading)), c.heading) << c.keys;
    EXPECT_EQ(help, c.help_context) << c.keys;
    EXPECT_EQ(Message(), MessageText(7)) << c.keys;
    EXPECT_EQ(qvt::LabelName, "FILE") << c.keys;
  }
}

TEST_F(MainMenu, TheStatusRowShows34CharactersOfTheFileName) {
  struct Case {
    std::string dir, name, shown;
  } cases[] = {
      {"C:\\LABELS\\", "ADDRESS", "C:\\LABELS\\ADDRESS" + std::string(17, ' ')},
      {"C:\\A-LONG-DIRECTORY-NAME\\AND-MORE\\", "CLUBS", "C:\\A-LONG-DIRECTORY-NAME\\AND-MORE\\"},
      {"C:\\ONE\\TWO\\THREE\\FOUR\\FIVE\\SIX\\", "SEVENTH",
       "C:\\ONE\\TWO\\THREE\\FOUR\\FIVE\\SIX\\SEV"},
  };
  for (const Case& c : cases) {
    SetUp();
    RunMenuAfter([&] {
      qvt::LabelDir = c.dir;
      qvt::LabelName = c.name;
    });
    ASSERT_EQ(c.shown.size(), 34u);
    EXPECT_EQ(Text(25, 1, 42), " File: " + c.shown + " ") << c.name;
  }
}

class MainHelpers : public qvttest::ProgramTest {};

TEST_F(MainHelpers, ShowTextWritesOneRowPerPiece) {
  struct Case {
    std::string text;
    std::array<std::string, 4> rows;  // rows 5-8 from column 10, over a row of dots
  } cases[] = {
      {"one~two~three", {"one..", "two..", "three", "....."}},
      {"first~~third", {"first", ".....", "third", "....."}},
      {"a~   ~c", {"a....", ".....", "c....", "....."}},
      {"", {".....", ".....", ".....", "....."}},
  };
  for (const Case& c : cases) {
    SetUp();
    // The dots show which cells ShowText touches: a piece overwrites only its own length, and an
    // empty or blank piece leaves its row alone but still counts as a row.
    for (int row = 5; row <= 8; ++row) console::PutText(".....", int16_t(row), 10, 7);
    qvt::UiText[30] = c.text;
    qvt::ShowText(30, 5, 10, 0x1E);
    for (int row = 5; row <= 8; ++row)
      EXPECT_EQ(Text(row, 10, 5), c.rows[size_t(row - 5)]) << c.text << " row " << row;
  }
  // Still the attribute of the dots and not 0x1E, because the last case has an empty text and
  // writes nothing.
  EXPECT_EQ(Attr(5, 10), 7);
}

TEST_F(MainHelpers, ApplyLayoutTakesTheNumbersOfTheLayoutFields) {
  // Blanks on either side and leading zeros are included on purpose: " 7", "1 " and "02" must read
  // as 7, 1 and 2.
  const std::pair<size_t, const char*> fields[] = {{2, "36"}, {3, " 7"}, {4, "02"},  {5, "1 "},
                                                   {6, "12"}, {7, "03"}, {23, "44"}, {24, "2"}};
  for (const auto& [n, text] : fields) qvt::FieldValues[n] = text;
  qvt::ApplyLayout();
  const qvt::LabelFormatRecord& f = qvt::LabelFormat;
  EXPECT_EQ(std::vector<int16_t>({f.LabelWidth, f.LinesPerLabel, f.LeftMargin, f.LineGap,
                                  f.ColumnGap, f.Copies, f.StyleWord, f.LabelsAcross}),
            std::vector<int16_t>({36, 7, 2, 1, 12, 3, 0x0208, 2}));  // code 44: base 4, underlined
}

TEST_F(MainHelpers, FindOnPathTriesTheCurrentDirectoryThenEachPathEntry) {
  WriteFile("QVT/HERE.COM", "");
  WriteFile("BIN/TOOL.COM", "");
  WriteFile("QVT/D/LAST.COM", "");
  // The directory for drive D lies beside that of drive C, not in it, so the test removes it
  // itself at the end.
  std::filesystem::path d = drive_c.parent_path() / (drive_c.filename().string() + "-d");
  std::filesystem::create_directories(d);
  std::ofstream(d / "ON-D.COM") << "";
  pc::Machine().drives['D'].host = d.string();
  struct Case {
    const char* path;
    const char* name;
    const char* found;
  } cases[] = {
      {"", "HERE.COM", "HERE.COM"},
      {"", "TOOL.COM", ""},
      {"C:\\NONE;C:\\BIN", "TOOL.COM", "C:\\BIN\\TOOL.COM"},
      {"C:\\BIN\\", "TOOL.COM", "C:\\BIN\\TOOL.COM"},
      {"C:\\BIN", "HERE.COM", "HERE.COM"},
      {"D:", "ON-D.COM", "D:ON-D.COM"},
      {"C:\\BIN;;", "NOWHERE.COM", ""},
      {"C:\\BIN;D", "LAST.COM", "D\\LAST.COM"},
  };
  // The current directory wins and gives the bare name. A backslash is added only where the entry
  // does not end in one or in a colon, and an entry D without a colon is a directory below the
  // current one, not the drive.
  for (const Case& c : cases) {
    pc::Machine().dos_path = c.path;
    EXPECT_EQ(qvt::FindOnPath(c.name), c.found) << c.path << " " << c.name;
  }
  std::filesystem::remove_all(d);
}

}  // namespace
