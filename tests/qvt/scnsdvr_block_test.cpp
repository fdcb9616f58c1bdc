// The block clipboard of multi-line fields: marking and copying with Alt+S, floating and
// pasting with Alt+R, in the same form or another one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "qvt/state/state.h"
#include "scnsdvr_fixture.h"

namespace {

using pc::keys::Alt;
namespace k = pc::keys;

class BlockClipboard : public qvttest::FormTest {
 protected:
  // Six lines of eight characters from row 10, column 20.
  void SixLines() { DefineBlock(1, 6, 20, 8, {"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd"}); }
  std::vector<std::string> Texts(int16_t from, int16_t to) const {
    return {qvt::FieldValues.begin() + from, qvt::FieldValues.begin() + to + 1};
  }
  // Keys that each wait for the program to wait for them, so a hook sees the screen between them.
  void Slowly(const std::vector<pc::kbd::KeyEvent>& keys) {
    for (const auto& key : keys) script->Pause(1).Key(key);
  }
  // The cells of the screen that carry the attribute.
  static int CellsIn(uint8_t attr) {
    int n = 0;
    for (int i = 0; i < 2000; ++i) n += pc::video::Page()[i * 2 + 1] == attr;
    return n;
  }
};

// Alt+S and Enter at once copy the character under the cursor; Alt+R in another form pastes
// it at that form's cursor.
TEST_F(BlockClipboard, OneCharacterCopiedAndPastedIntoAnotherForm) {
  SixLines();
  script->Key(k::kRight).Key(k::kRight).Key(Alt('s')).Key(k::kEnter).Key(k::kEsc);
  Run(1, 6, 2);
  EXPECT_EQ(qvt::BlockRows, (std::vector<std::string>{"", "b"}));
  EXPECT_EQ(qvt::BlockFull, -1);
  EXPECT_EQ(MessageLine(), "block done");
  EXPECT_EQ(CellsIn(qvt::AttrMark), 0);

  // The next record: other texts in other fields of the global form.
  DefineBlock(8, 3, 20, 8, {"xxxxxxxx", "yyyyyyyy", "zzzzzzzz"});
  script->Key(k::kEnd).Key(k::kLeft).Key(k::kLeft).Key(Alt('r')).Key(k::kEnter);
  script->Type("!").Key(k::kEsc);  // typed where the block went in
  Run(8, 10, 9);
  EXPECT_EQ(Texts(8, 10), (std::vector<std::string>{"xxxxxxxx", "yyyyyy!b", "zzzzzzzz"}));
  EXPECT_EQ(ScreenText(11, 20, 8), "yyyyyy!b");
  EXPECT_EQ(CellsIn(qvt::AttrMark), 0);
}

// The mark grows right and down from the cursor up to the field's end and the last field,
// shrinks back with Left and Up, and shows in the mark colours while it is made.
TEST_F(BlockClipboard, MarkGrowsAndShrinksWithinTheForm) {
  SixLines();
  qvt::FieldValues[4] = "01234567";
  qvt::FieldValues[5] = "12345678";
  qvt::FieldValues[6] = "ABCDEFGH";
  qvt::DISPFLD2(4, 6);
  std::vector<int> marked;
  std::vector<int16_t> help;
  HookKeys([&] {
    marked.push_back(CellsIn(qvt::AttrMark));
    help.push_back(qvt::HelpContext);
  });
  qvt::HelpContext = 33;
  Slowly({k::kEnd, k::kLeft, k::kLeft, k::kLeft, Alt('s')});        // keys 0-4: position 6
  Slowly({k::kRight, k::kRight, k::kRight, k::kRight, k::kRight});  // 5-9: to the field's end
  Slowly({k::kDown, k::kDown, k::kDown, k::kDown});                 // 10-13: to the last field
  Slowly({k::kLeft, k::kUp, k::kEnter, k::kEsc});                   // 14-17
  Run(1, 6, 4);
  EXPECT_EQ(qvt::BlockRows, (std::vector<std::string>{"", "56", "67"}));
  EXPECT_EQ(qvt::HelpContext, 33);
  ASSERT_EQ(marked.size(), 18u);
  EXPECT_EQ(marked[5], 1);   // the cursor's cell
  EXPECT_EQ(marked[10], 3);  // three columns
  EXPECT_EQ(marked[14], 9);  // by three rows
  EXPECT_EQ(marked[16], 4);  // one column and one row less
  EXPECT_EQ(help[16], 120);
  EXPECT_EQ(CellsIn(qvt::AttrMark), 0);
}

TEST_F(BlockClipboard, EscEndsMarkingAndKeepsTheOldBlock) {
  SixLines();
  qvt::BlockRows = {"", "old"};
  qvt::BlockFull = -1;
  script->Key(Alt('s')).Key(k::kRight).Key(k::kDown).Key(k::kEsc).Key(k::kEsc);
  Run(1, 6, 1);
  EXPECT_EQ(qvt::BlockRows, (std::vector<std::string>{"", "old"}));
  EXPECT_EQ(MessageLine(), "cancelled");
  EXPECT_EQ(CellsIn(qvt::AttrMark), 0);
}

// Outside a block line, or past the last character, both keys beep and do nothing else.
TEST_F(BlockClipboard, BlockKeysOutsideABlockLineBeep) {
  SixLines();
  Define(7, 5, 20, 4, 0x0002 | 0x0008, "text");
  qvt::BlockRows = {"", "old"};
  qvt::BlockFull = -1;
  script->Key(Alt('s')).Key(Alt('r')).Key(k::kEsc);
  Run(7, 7, 7);
  script->Key(k::kEnd).Key(k::kRight).Key(Alt('s')).Key(Alt('r')).Key(k::kEsc);
  Run(1, 6, 2);
  EXPECT_EQ(script->Bells(), 4);
  EXPECT_EQ(qvt::BlockRows, (std::vector<std::string>{"", "old"}));
  EXPECT_EQ(qvt::FieldValues[7], "text");
  EXPECT_EQ(qvt::FieldValues[2], "bbbbbbbb");
  EXPECT_EQ(MessageLine(), "");
}

TEST_F(BlockClipboard, NothingCopiedYet) {
  SixLines();
  script->Key(Alt('r')).Key(k::kEnter).Key(k::kEsc);
  Run(1, 6, 1);
  EXPECT_EQ(MessageLine(), "no block");
  EXPECT_EQ(qvt::FieldValues[1], "aaaaaaaa");
  EXPECT_EQ(script->Bells(), 0);
}

// A block of five lines pasted two lines above the last field fills the three lines left.
TEST_F(BlockClipboard, PasteIsCutAtTheLastField) {
  SixLines();
  qvt::BlockRows = {"", "11111", "22222", "33333", "44444", "55555"};
  qvt::BlockFull = -1;
  script->Key(k::kRight).Key(Alt('r')).Key(k::kEnter).Key(k::kEsc);
  Run(1, 6, 4);
  EXPECT_EQ(Texts(1, 6), (std::vector<std::string>{"aaaaaaaa", "bbbbbbbb", "cccccccc", "d11111dd",
                                                   " 22222  ", " 33333  "}));
  EXPECT_EQ(ScreenText(15, 20, 8), " 33333  ");
  EXPECT_EQ(MessageLine(), "block done");
}

// The floating block moves with the cursor keys inside the form, cut at the field's end, and
// Enter writes it where it stands; the cursor stays there.
TEST_F(BlockClipboard, FloatingBlockMovesBeforeItIsPasted) {
  SixLines();
  qvt::BlockRows = {"", "12345", "67"};  // restored rows need not be alike
  qvt::BlockFull = -1;
  std::vector<std::string> shown;
  HookKeys([&] {
    shown.push_back(ScreenText(10, 20, 8) + "|" + ScreenText(11, 20, 8) + "|" +
                    ScreenText(12, 20, 8));
  });
  Slowly({k::kEnd, k::kLeft, k::kLeft, k::kLeft, k::kLeft, Alt('r')});   // 0-5: position 5
  Slowly({k::kRight, k::kUp, k::kDown, k::kLeft, k::kLeft, k::kEnter});  // 6-11
  Slowly({pc::kbd::KeyEvent{0x0221}, k::kEsc});                          // 12-13: "!"
  Run(1, 6, 1);
  ASSERT_EQ(shown.size(), 14u);
  EXPECT_EQ(shown[6], "aaaa1234|bbbb67  |cccccccc");  // cut at the field's end
  EXPECT_EQ(shown[9], "aaaaaaaa|bbbb1234|cccc67  ");  // Right and Up found their limits
  EXPECT_EQ(shown[11], "aaaaaaaa|bb1234bb|cc67  cc");
  EXPECT_EQ(Texts(1, 4),
            (std::vector<std::string>{"aaaaaaaa", "bb!1234b", "cc67  cc", "dddddddd"}));
  EXPECT_EQ(CellsIn(qvt::AttrMark), 0);
}

TEST_F(BlockClipboard, EscLeavesTheFieldsAndTakesTheCursorAlong) {
  SixLines();
  qvt::BlockRows = {"", "XY"};
  qvt::BlockFull = -1;
  script->Key(Alt('r')).Key(k::kDown).Key(k::kDown).Key(k::kRight).Key(k::kEsc);
  script->Type("!").Key(k::kEsc);
  Run(1, 6, 1);
  EXPECT_EQ(Texts(1, 4),
            (std::vector<std::string>{"aaaaaaaa", "bbbbbbbb", "c!cccccc", "dddddddd"}));
  EXPECT_EQ(MessageLine(), "cancelled");
  EXPECT_EQ(CellsIn(qvt::AttrMark), 0);
}

}  // namespace
