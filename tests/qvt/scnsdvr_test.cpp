// The form editor driven by keys: what typing does to a field under its flags, where the
// cursor goes, when a field may be left, and the lines of a multi-line block.
#include "qvt/ui/scnsdvr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "qvt/state/state.h"
#include "qvt/ui/getkey.h"
#include "scnsdvr_fixture.h"

namespace {

using pc::keys::Alt;
using qvttest::FormTest;
namespace k = pc::keys;

constexpr int16_t kValidate = 0x0001, kValid = 0x0002, kDateField = 0x0004, kEscLeaves = 0x0008,
                  kUpMoves = 0x0010, kDownMoves = 0x0020, kUpLeaves = 0x0040, kDownLeaves = 0x0080,
                  kKeepColumn = 0x0100, kSearchHook = 0x0200, kLineBlock = 0x0400, kUpper = 0x0800,
                  kDigitsOnly = 0x1000;

using FormEditor = FormTest;

// One field, some keys, then Esc: the text and the cursor's position in the field.
TEST_F(FormEditor, KeysInOneField) {
  struct Case {
    const char* name;
    int16_t flags;
    const char* start;
    void (*keys)(pc::Headless&);
    std::string text;
    int position;
  };
  const Case cases[] = {
      {"typing into a full field changes nothing", 0, "ABCDE",
       [](pc::Headless& s) { s.Key(k::kEnd).Type("xy"); }, "ABCDE", 6},
      {"insert mode drops the last character", 0, "ABCDE", [](pc::Headless& s) { s.Type("x"); },
       "xABCD", 2},
      {"insert in the middle shifts the rest right", 0, "ab   ",
       [](pc::Headless& s) { s.Key(k::kRight).Type("xy"); }, "axyb ", 4},
      {"overwrite replaces", 0, "ABCDE", [](pc::Headless& s) { s.Key(k::kIns).Type("xy"); },
       "xyCDE", 3},
      {"digits only takes digits and the blank", kDigitsOnly, "     ",
       [](pc::Headless& s) { s.Type("a1 2b-3"); }, "1 23 ", 5},
      {"upper through the capitals table", kUpper, "      ",
       [](pc::Headless& s) {
         s.Type(
             "\x84\x82"
             "a{\x9B\xA4");
       },
       "\x8E\x90"
       "A[\x9B\xA5",
       7},
      {"upper leaves code 255 alone", kUpper, "  ", [](pc::Headless& s) { s.Type("\xFF"); },
       "\xFF ", 2},
      {"End after the last word", 0, "ab   ", [](pc::Headless& s) { s.Key(k::kEnd); }, "ab   ", 3},
      {"End in a blank field", 0, "     ", [](pc::Headless& s) { s.Key(k::kRight).Key(k::kEnd); },
       "     ", 1},
      {"End in a field without blanks", 0, "abcde", [](pc::Headless& s) { s.Key(k::kEnd); },
       "abcde", 6},
      {"Tab to the next word", 0, "ab    cd", [](pc::Headless& s) { s.Key(k::kTab); }, "ab    cd",
       7},
      {"Tab without blanks stays", 0, "abcdefgh", [](pc::Headless& s) { s.Key(k::kTab); },
       "abcdefgh", 1},
      {"Tab over trailing blanks, twice to the last place", 0, "ab   ",
       [](pc::Headless& s) { s.Key(k::kTab).Key(k::kTab); }, "ab   ", 5},
      {"Tab after the last word stays", 0, "ab cd",
       [](pc::Headless& s) { s.Key(k::kEnd).Key(k::kLeft).Key(k::kTab); }, "ab cd", 5},
      {"Backspace at the start does nothing", 0, "abcde",
       [](pc::Headless& s) { s.Key(k::kBackspace); }, "abcde", 1},
      {"Backspace deletes before the cursor", 0, "abcde",
       [](pc::Headless& s) { s.Key(k::kRight).Key(k::kRight).Key(k::kBackspace); }, "acde ", 2},
      {"Del pulls the rest left", 0, "abcde",
       [](pc::Headless& s) { s.Key(k::kRight).Key(k::kDel).Key(k::kDel); }, "ade  ", 2},
      {"Del past the end does nothing", 0, "abcde",
       [](pc::Headless& s) { s.Key(k::kEnd).Key(k::kDel); }, "abcde", 6},
      {"Right stops past the last character, Left at the first", 0, "abc",
       [](pc::Headless& s) {
         for (int i = 0; i < 5; ++i) s.Key(k::kRight);
         s.Type("x").Key(k::kHome).Key(k::kLeft).Type("y");
       },
       "yab", 2},
      {"keys without a meaning change nothing", 0, "abc",
       [](pc::Headless& s) { s.Key(k::kPgDn).Key(k::F(5)).Key(Alt('s')); }, "abc", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Define(1, 5, 10, int16_t(std::string(c.start).size()), int16_t(c.flags | kEscLeaves | kValid),
           c.start);
    c.keys(*script);
    script->Key(k::kEsc);
    EXPECT_EQ(Run(1, 1, 1), 0);
    EXPECT_EQ(qvt::FieldValues[1], c.text);
    EXPECT_EQ(ScreenText(5, 10, c.text.size()), c.text);
    EXPECT_EQ(qvt::CurCol - 10 + 1, c.position);
    EXPECT_EQ(qvt::CurRow, 5);
  }
}

// Only the cells a key changes are written: the rest of the field keeps the colours it had.
TEST_F(FormEditor, TypingRedrawsOnlyWhatChanged) {
  Define(1, 5, 10, 8, kEscLeaves | kValid, "ab      ");
  for (int col = 10; col < 18; ++col) pc::video::Page()[(4 * 80 + col - 1) * 2 + 1] = 0x1F;
  script->Key(k::kEnd).Type("c").Key(k::kEsc);
  Run(1, 1, 1);
  EXPECT_EQ(ScreenText(5, 10, 8), "abc     ");
  for (int col = 10; col < 18; ++col)
    EXPECT_EQ(AttrAt(5, col), col == 12 ? qvt::AttrField : 0x1F) << "column " << col;
}

// A pasted line or a held key comes as a burst of keys: every character that fits is kept.
TEST_F(FormEditor, BurstsOfKeysLoseNothingThatFits) {
  const std::string line = "The quick brown fox jumps over it 36";
  Define(1, 5, 10, 40, kEscLeaves | kValid, "");
  script->Type(line).Key(k::kEsc);
  Run(1, 1, 1);
  EXPECT_EQ(qvt::FieldValues[1], line + "    ");

  Reset();
  Define(1, 5, 10, 36, kEscLeaves | kValid, "");
  script->Type(std::string(50, 'x')).Key(k::kEsc);  // key repeat beyond the field's end
  Run(1, 1, 1);
  EXPECT_EQ(qvt::FieldValues[1], std::string(36, 'x'));
  EXPECT_EQ(ScreenText(5, 10, 36), std::string(36, 'x'));
}

// The cursor is a thin line in insert mode and a block in overwrite mode while the editor
// waits, and the mode carries over to the next call.
TEST_F(FormEditor, InsCursorShapeAndModeKeptBetweenCalls) {
  std::vector<pc::video::Cursor> seen;
  HookKeys([&] { seen.push_back(pc::video::GetCursor()); });
  Define(1, 5, 10, 5, kEscLeaves | kValid, "abcde");
  script->Pause(1).Type("x").Pause(1).Key(k::kIns).Pause(1).Type("y").Pause(1).Key(k::kEsc);
  Run(1, 1, 1);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].visible());
  EXPECT_EQ(seen[0].start, 6);
  EXPECT_EQ(seen[2].start, 1);
  EXPECT_EQ(seen[2].end, 7);
  EXPECT_EQ(seen[2].row, 4);
  EXPECT_EQ(seen[2].col, 10);  // after the x, on the screen's 0-based columns
  EXPECT_EQ(qvt::FieldValues[1], "xybcd");
  EXPECT_FALSE(pc::video::GetCursor().visible());

  script->Key(k::kHome).Type("z").Key(k::kEsc);
  Run(1, 1, 1);
  EXPECT_EQ(qvt::FieldValues[1], "zybcd");
  EXPECT_EQ(qvt::InsertMode, -1);
}

// How each way out of a field ends the call, moves to another field, or keeps the user in it.
TEST_F(FormEditor, LeavingAField) {
  struct Case {
    const char* name;
    int16_t flags;  // of field 2, the field the call starts in; fields 1 and 3 are valid
    pc::kbd::KeyEvent key;
    int16_t field;  // the field the editor then waits in, 0 when the call ended with 0
  };
  const Case cases[] = {
      {"Enter from a valid field", kValid, k::kEnter, 3},
      {"Enter from a field neither valid nor checked", 0, k::kEnter, 2},
      {"Down without DownMoves", kValid, k::kDown, 2},
      {"Down moves", kValid | kDownMoves, k::kDown, 3},
      {"Down moves only from a valid field", kDownMoves, k::kDown, 2},
      {"Down leaves the form", kDownMoves | kDownLeaves, k::kDown, 0},
      {"Up moves", kValid | kUpMoves, k::kUp, 1},
      {"Up leaves the form, valid or not", kUpMoves | kUpLeaves, k::kUp, 0},
      {"Up without UpMoves", kValid | kUpLeaves, k::kUp, 2},
      {"a checked field without a date check can always be left", kValidate, k::kEnter, 3},
      {"Esc without EscLeaves", kValid, k::kEsc, 2},
      {"Esc leaves", kEscLeaves, k::kEsc, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Define(1, 5, 10, 5, kValid, "one");
    Define(2, 6, 10, 5, c.flags, "two");
    Define(3, 7, 10, 5, kValid, "three");
    script->Key(c.key);
    int16_t current = Run(1, 3, 2);
    EXPECT_EQ(current == kStillEditing ? qvt::CurRow - 4 : current, c.field);
    EXPECT_EQ(qvt::FieldValues[2], "two  ");
  }
}

TEST_F(FormEditor, UpFromTheFirstAndDownFromTheLastFieldEndTheCall) {
  Define(3, 5, 10, 5, kValid | kUpMoves | kDownMoves, "");
  Define(4, 6, 10, 5, kValid | kUpMoves | kDownMoves, "");
  script->Key(k::kUp);
  EXPECT_EQ(Run(3, 4, 3), 2);
  EXPECT_EQ(qvt::KeyCode, 0x4800);
  script->Key(k::kDown).Key(k::kDown);
  EXPECT_EQ(Run(3, 4, 3), 5);
  EXPECT_EQ(qvt::KeyCode, 0x5000);
  script->Key(k::kEnter);
  EXPECT_EQ(Run(3, 4, 4), 5);
  EXPECT_EQ(qvt::KeyCode, 13);
  EXPECT_EQ(qvt::MsgNum, 0);
  EXPECT_FALSE(pc::video::GetCursor().visible());
}

// Typing into a checked field takes its Valid bit (bit 15 goes with it); leaving sets it.
TEST_F(FormEditor, TypingClearsValidAndLeavingSetsIt) {
  Define(1, 5, 10, 5, int16_t(0x8000 | kValidate | kValid | kEscLeaves), "");
  script->Type("a").Key(k::kEsc);
  Run(1, 1, 1);
  EXPECT_EQ(qvt::FieldDefs[1].flags, kValidate | kEscLeaves);
  script->Key(k::kEnter);
  EXPECT_EQ(Run(1, 1, 1), 2);
  EXPECT_EQ(qvt::FieldDefs[1].flags, kValidate | kValid | kEscLeaves);
}

// A date field is left only with a real date, which it then shows in its normal form.
TEST_F(FormEditor, DateFieldsAreCheckedOnLeaving) {
  const int16_t date = kValidate | kDateField | kValid | kEscLeaves | kDownMoves;
  Define(1, 5, 10, 7, date, "31Apr93");
  Define(2, 6, 10, 7, kValid | kEscLeaves, "");
  qvt::FieldDefs[1].day = 77;
  script->Key(k::kEnter).Key(k::kDown).Key(k::kEsc);
  EXPECT_EQ(Run(1, 2, 1), 0);
  EXPECT_EQ(qvt::FieldDefs[1].day, 0);
  EXPECT_EQ(qvt::FieldDefs[1].flags & kValid, 0);
  EXPECT_EQ(MessageLine(), "bad date");
  EXPECT_EQ(qvt::FieldValues[1], "31Apr93");

  Reset();
  Define(1, 5, 10, 7, date, "");
  Define(2, 6, 10, 7, kValid | kEscLeaves, "");
  script->Type("01Mar84").Key(k::kEnter).Key(k::kEsc);
  EXPECT_EQ(Run(1, 2, 1), 0);
  EXPECT_EQ(qvt::FieldValues[1], "01Mar84");
  EXPECT_EQ(ScreenText(5, 10, 7), "01Mar84");
  EXPECT_EQ(qvt::FieldDefs[1].day, 1522);
  EXPECT_NE(qvt::FieldDefs[1].flags & kValid, 0);
  EXPECT_EQ(qvt::CurRow, 6);
}

// Ctrl+Enter blanks the field from the cursor on, then leaves it like Enter.
TEST_F(FormEditor, CtrlEnterClearsTheRestOfTheField) {
  Define(1, 5, 10, 6, kValid, "abcdef");
  Define(2, 6, 10, 6, kValid, "ghijkl");
  // Each Ctrl+Enter waits for the wait that takes it, as a typist's would.
  script->Key(k::kRight).Key(k::kRight).Pause(1).Key(k::kCtrlEnter);
  script->Key(k::kEnd).Pause(1).Key(k::kCtrlEnter);
  EXPECT_EQ(Run(1, 2, 1), 3);
  EXPECT_EQ(qvt::FieldValues[1], "ab    ");
  EXPECT_EQ(ScreenText(5, 10, 6), "ab    ");
  EXPECT_EQ(qvt::FieldValues[2], "ghijkl");
}

// KeepColumn fields start at the position the cursor had in the field left last, unless it
// was left with Enter or the position is beyond the field.
TEST_F(FormEditor, KeepColumnTakesThePositionAlong) {
  const int16_t moves = kValid | kUpMoves | kDownMoves | kEscLeaves | kKeepColumn;
  Define(1, 5, 10, 8, moves, "");
  Define(2, 6, 10, 8, moves, "");
  Define(3, 7, 10, 3, moves, "");
  Define(4, 8, 10, 8, moves & ~kKeepColumn, "");
  script->Key(k::kRight).Key(k::kRight).Key(k::kDown).Type("a");  // field 2 at position 3
  script->Key(k::kUp).Key(k::kEnter).Type("b");                   // back to 1 at 4, Enter: 2 at 1
  script->Key(k::kEnd).Key(k::kRight).Key(k::kDown).Type("c");    // 3 is shorter: position 1
  script->Key(k::kRight).Key(k::kDown).Type("d").Key(k::kEsc);    // 4 has no KeepColumn
  Run(1, 4, 1);
  EXPECT_EQ(qvt::FieldValues[1], "        ");
  EXPECT_EQ(qvt::FieldValues[2], "b  a    ");
  EXPECT_EQ(qvt::FieldValues[3], "c  ");
  EXPECT_EQ(qvt::FieldValues[4], "d       ");
}

// The search handler sees every key of its field; Enter does not move on, and KeyCode 1
// brings the cursor back to the start of the field.
TEST_F(FormEditor, SearchFieldCallsItsHandlerAfterEveryKey) {
  static std::vector<int16_t> keys;
  keys.clear();
  qvt::SearchHandler = [](std::vector<std::string>& texts, int16_t& key, int16_t& message) {
    keys.push_back(key);
    if (key == 0x3C00) key = 1;
    if (key == 27 && texts[1][0] == 'z') message = 5;
  };
  Define(1, 5, 10, 6, kValid | kSearchHook | kEscLeaves, "");
  script->Type("ab").Key(k::kEnter).Key(k::kEnd).Key(k::F(2)).Type("z").Key(k::kEsc);
  EXPECT_EQ(Run(1, 1, 1), 0);
  EXPECT_EQ(keys, (std::vector<int16_t>{'a', 'b', 13, 0x4F00, 0x3C00, 'z', 27}));
  EXPECT_EQ(qvt::FieldValues[1], "zab   ");
  EXPECT_EQ(qvt::MsgNum, 0);  // the handler's message is shown before the call returns
}

TEST_F(FormEditor, EditfldEditsOneFieldAndKeepsItsNumber) {
  Define(6, 5, 10, 4, kValid | kDownMoves, "");
  Define(7, 6, 10, 4, kValid, "");
  int16_t n = 6;
  script->Type("ab").Key(k::kDown);
  qvt::EDITFLD(n);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(qvt::KeyCode, 0x5000);
  EXPECT_EQ(qvt::FieldValues[6], "ab  ");
  EXPECT_TRUE(script->ScriptDone());
}

TEST_F(FormEditor, Dispfld2WritesTheRangeInFieldColours) {
  qvt::FieldDefs[1] = {5, 10, 3, 0, 0};
  qvt::FieldDefs[2] = {6, 12, 3, 0, 0};
  qvt::FieldDefs[3] = {7, 14, 5, 0, 0};
  qvt::FieldValues[1] = "one";
  qvt::FieldValues[2] = "two";
  qvt::FieldValues[3] = "three";
  qvt::DISPFLD2(2, 1);
  EXPECT_EQ(ScreenText(6, 12, 3), "   ");
  qvt::DISPFLD2(2, 3);
  EXPECT_EQ(ScreenText(5, 10, 3), "   ");
  EXPECT_EQ(ScreenText(6, 12, 3), "two");
  EXPECT_EQ(ScreenText(7, 14, 5), "three");
  EXPECT_EQ(AttrAt(7, 18), qvt::AttrField);
}

// A call whose fields do not exist, or that starts outside its range, is refused at once.
TEST_F(FormEditor, ImpossibleRangeRaisesSubscriptError) {
  GoOnAfterErrors();
  int16_t first = 1, last = 48, current = 1;
  qvt::SCNSDVR(first, last, current, qvt::FieldDefs, qvt::FieldValues);
  first = 3, last = 4, current = 5;
  qvt::SCNSDVR(first, last, current, qvt::FieldDefs, qvt::FieldValues);
  EXPECT_EQ(errors, (std::vector<int16_t>{9, 9}));
}

// A text shorter than its field is padded when the field is entered, so typing at its end
// does not run off the text.
TEST_F(FormEditor, ShortTextIsPaddedToItsField) {
  Define(1, 5, 10, 6, kValid | kEscLeaves, "");
  qvt::FieldValues[1] = "ab";
  script->Key(k::kEnd).Key(k::kRight).Key(k::kRight).Type("c").Key(k::kEsc);
  Run(1, 1, 1);
  EXPECT_EQ(qvt::FieldValues[1], "ab  c ");
}

// Alt+I and Alt+D in a block of four lines.
TEST_F(FormEditor, LineInsertAndDelete) {
  struct Case {
    const char* name;
    int16_t current;
    pc::kbd::KeyEvent key;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"insert pushes the lines down, the last falls off",
       2,
       Alt('i'),
       {"one  ", "     ", "two  ", "three"}},
      {"insert in the last line only blanks it", 4, Alt('i'), {"one  ", "two  ", "three", "     "}},
      {"delete pulls the lines up", 2, Alt('d'), {"one  ", "three", "four ", "     "}},
      {"delete in the last line blanks it", 4, Alt('d'), {"one  ", "two  ", "three", "     "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    DefineBlock(1, 4, 10, 5, {"one", "two", "three", "four"});
    script->Key(c.key).Key(k::kEsc);
    Run(1, 4, c.current);
    for (int16_t n = 1; n <= 4; ++n) {
      EXPECT_EQ(qvt::FieldValues[size_t(n)], c.texts[size_t(n - 1)]) << "field " << n;
      EXPECT_EQ(ScreenText(9 + n, 10, 5), c.texts[size_t(n - 1)]) << "row of field " << n;
    }
  }
}

TEST_F(FormEditor, LineKeysOutsideABlockDoNothing) {
  Define(1, 5, 10, 5, kValid | kEscLeaves, "one");
  Define(2, 6, 10, 5, kValid | kEscLeaves, "two");
  script->Key(Alt('i')).Key(Alt('d')).Key(k::kEsc);
  Run(1, 2, 1);
  EXPECT_EQ(qvt::FieldValues[1], "one  ");
  EXPECT_EQ(qvt::FieldValues[2], "two  ");
}

// A language file may give a line a length below 0: the line holds no text, and the line keys
// must leave it so rather than make a text of that many blanks.
TEST_F(FormEditor, LineKeysInALineWithoutLengthLeaveItEmpty) {
  for (pc::kbd::KeyEvent key : {Alt('i'), Alt('d')}) {
    Reset();
    DefineBlock(1, 2, 10, 5, {"one", "two"});
    qvt::FieldDefs[2].length = -3;
    qvt::FieldValues[2].clear();
    script->Key(key).Key(k::kEsc);
    EXPECT_EQ(Run(1, 2, 2), 0);
    EXPECT_EQ(qvt::FieldValues[1], "one  ");
    EXPECT_EQ(qvt::FieldValues[2], "");
  }
}

}  // namespace
