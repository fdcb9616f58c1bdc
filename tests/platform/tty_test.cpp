// The console TTY: text at the cursor, control characters, wrapping and scrolling.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/pc.h"
#include "platform/tty.h"
#include "platform/video.h"

namespace {

// Writes text through pc::tty on a booted test machine and checks the bytes of the video page and
// the cursor. The page holds a character byte and an attribute byte per cell, which is why the
// helpers double the cell index. Page, cursor and attribute are shared machine state, so each test
// boots before it writes.
std::string RowText(int row) {
  std::string s;
  for (int col = 0; col < pc::video::kColumns; ++col)
    s += char(pc::video::Page()[(row * pc::video::kColumns + col) * 2]);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

uint8_t AttrAt(int row, int col) {
  return pc::video::Page()[(row * pc::video::kColumns + col) * 2 + 1];
}

void ExpectCursor(int row, int col) {
  pc::video::Cursor c = pc::video::GetCursor();
  EXPECT_EQ(c.row, row);
  EXPECT_EQ(c.col, col);
}

TEST(Tty, WritesAtTheCursorInTheConsoleColours) {
  pc::BootForTest();
  pc::video::SetCursorPosition(3, 10);
  pc::tty::SetAttribute(0x1E);
  // The byte 0x01 is no control character here: it takes a cell like a letter, so three bytes move
  // the cursor from column 10 to 13.
  pc::tty::Write(std::string("ab\x01", 3));
  EXPECT_EQ(RowText(3), std::string(10, ' ') + "ab\x01");
  EXPECT_EQ(AttrAt(3, 10), 0x1E);
  EXPECT_EQ(AttrAt(3, 12), 0x1E);
  // The attribute colours only cells written after it is set; column 13 keeps the boot value.
  EXPECT_EQ(AttrAt(3, 13), 0x07);
  ExpectCursor(3, 13);
}

TEST(Tty, ControlCharactersMoveTheCursor) {
  struct Case {
    const char* text;
    int start_col, row, col;
  };
  // A line feed keeps the column: "abc" from 5 ends at 8, one row down. Tab stops are 8 apart, and
  // from column 77 the next would be 80, so the cursor wraps to the next row.
  const Case cases[] = {
      {"abc\r", 5, 2, 0}, {"abc\n", 5, 3, 8}, {"ab\b", 5, 2, 6}, {"\b", 0, 2, 0},
      {"\t", 0, 2, 8},    {"a\t", 8, 2, 16},  {"\t", 77, 3, 0},  {"x\r\nyz", 40, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pc::BootForTest();
    pc::video::SetCursorPosition(2, c.start_col);
    pc::tty::Write(c.text);
    ExpectCursor(c.row, c.col);
  }
  // A backspace moves back without erasing.
  pc::BootForTest();
  pc::tty::Write("abc\b\bX");
  EXPECT_EQ(RowText(0), "aXc");
}

TEST(Tty, WrapsAtTheLastColumn) {
  pc::BootForTest();
  pc::video::SetCursorPosition(0, 78);
  pc::tty::Write("wxyz");
  EXPECT_EQ(RowText(0), std::string(78, ' ') + "wx");
  EXPECT_EQ(RowText(1), "yz");
  ExpectCursor(1, 2);
}

TEST(Tty, ScrollsUpAtTheBottomAndBlanksTheNewRowInTheConsoleColours) {
  pc::BootForTest();
  pc::video::SetCursorPosition(0, 0);
  pc::tty::Write("top");
  pc::video::SetCursorPosition(24, 0);
  pc::tty::Write("last");
  pc::tty::SetAttribute(0x4F);
  pc::tty::Write("\r\nnew");
  EXPECT_EQ(RowText(0), "");
  EXPECT_EQ(RowText(23), "last");
  EXPECT_EQ(RowText(24), "new");
  // Column 79 was not written by "new", so its colour can only come from blanking the scrolled-in
  // row.
  EXPECT_EQ(AttrAt(24, 79), 0x4F);
  ExpectCursor(24, 3);

  // Filling the last cell of the page scrolls too.
  pc::video::SetCursorPosition(24, 79);
  // The wrap happens at once, not when the next character arrives.
  pc::tty::Write("!");
  EXPECT_EQ(RowText(23), "new" + std::string(76, ' ') + "!");
  ExpectCursor(24, 0);
}

TEST(Tty, ClearScreenBlanksInTheConsoleColoursAndHomesTheCursor) {
  pc::BootForTest();
  pc::tty::Write("some text");
  pc::tty::SetAttribute(0x17);
  pc::tty::ClearScreen();
  for (int i = 0; i < pc::video::kPageBytes; i += 2) {
    ASSERT_EQ(pc::video::Page()[i], ' ');
    ASSERT_EQ(pc::video::Page()[i + 1], 0x17);
  }
  ExpectCursor(0, 0);
}

// The count lives in the test, because the backend itself is handed over to the machine.
struct BellCounter final : pc::Backend {
  int* bells;
  explicit BellCounter(int* b) : bells(b) {}
  void Present() override {}
  void Pump() override {}
  void Wait(int64_t, bool) override {}
  void Bell() override { ++*bells; }
  void Shutdown(const std::string&) override {}
};

TEST(Tty, BelRingsTheBellAndLeavesTheScreen) {
  pc::BootForTest();
  int bells = 0;
  pc::SetBackend(std::make_unique<BellCounter>(&bells));
  pc::tty::Write("\aok\a");
  // Detaches the counter before the local it points to goes out of scope.
  pc::SetBackend(nullptr);
  EXPECT_EQ(bells, 2);
  EXPECT_EQ(RowText(0), "ok");
  ExpectCursor(0, 2);
}

TEST(Tty, BiosTeletypeGoesThroughTheConsole) {
  pc::BootForTest();
  pc::tty::SetAttribute(0x2A);
  // Service 0x0E in AH, the character in AL; BX is 0, so the colour expected below must come from
  // the console attribute.
  pc::video::Regs r{0x0E00 | 'k', 0, 0, 0};
  pc::video::Int10(r);
  EXPECT_EQ(RowText(0), "k");
  EXPECT_EQ(AttrAt(0, 0), 0x2A);
  ExpectCursor(0, 1);
}

TEST(Tty, ResetRestoresTheStartColours) {
  pc::BootForTest();
  pc::tty::SetAttribute(0x70);
  pc::BootForTest();
  EXPECT_EQ(pc::tty::Attribute(), 0x07);
}

}  // namespace
