// The screen helpers: heading, blank rows, centred text, panels, the cursor's visibility, and
// the integer stack screens park values on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video.h"
#include "qvt/state/state.h"
#include "qvt/ui/pushpop.h"
#include "qvt/ui/screen.h"
#include "tests/qvt/fixture.h"

namespace {

// Copies the whole text page, character and attribute bytes alike, so that comparing two copies
// also catches a write outside the cells a test expects.
std::string Screen() {
  return std::string(reinterpret_cast<const char*>(pc::video::Page()), pc::video::kPageBytes);
}
// Byte offset of a cell's character; its attribute is the byte after it. Row 12, column 40 gives
// (11 * 80 + 39) * 2 = 1838.
size_t Cell(int row, int col) {
  return size_t(((row - 1) * 80 + (col - 1)) * 2);
}
std::string RowText(const std::string& page, int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text += page[Cell(row, col)];
  return text;
}

class ScreenHelpers : public qvttest::ProgramTest {
 protected:
  // A screen of dots in attribute 0x17: any cell a helper writes stands out.
  void SetUp() override {
    ProgramTest::SetUp();
    uint8_t* page = pc::video::Page();
    for (int i = 0; i < 80 * 25; ++i) {
      page[2 * i] = '.';
      page[2 * i + 1] = 0x17;
    }
    // Taken once the dots are in place: the expected screens are built on this copy and Restore
    // puts it back.
    start = Screen();
  }

  // Needed between the cases of a loop, or the cells written by one case would still stand in the
  // next.
  void Restore() { std::copy(start.begin(), start.end(), pc::video::Page()); }

  // The start screen with text written at row, col in attr.
  std::string With(std::string page, const std::string& text, int row, int col, uint8_t attr) {
    // The page came in by value, so the caller's copy stays as it was and calls can be chained,
    // each adding to the last result.
    for (size_t i = 0; i < text.size(); ++i) {
      page[Cell(row, col) + 2 * i] = text[i];
      page[Cell(row, col) + 2 * i + 1] = char(attr);
    }
    return page;
  }

  std::string start;
};

TEST_F(ScreenHelpers, CentreStartsAtColumnFortyLessHalfTheLength) {
  struct Case {
    std::string text;
    int col;
  };
  // The half is rounded down: 5 characters start at 40 - 2 = 38, 79 at 40 - 39 = 1. The empty text
  // must leave the page untouched.
  for (const Case& c : {Case{"", 40}, Case{"X", 40}, Case{"ABCDE", 38}, Case{"ABCDEF", 37},
                        Case{std::string(79, '#'), 1}}) {
    SCOPED_TRACE(c.text);
    Restore();
    qvt::CENTRE(c.text, 12, 0x4E);
    EXPECT_EQ(Screen(), With(start, c.text, 12, c.col, 0x4E));
  }
}

TEST_F(ScreenHelpers, PanelDrawsItsFrameAndItsTitleLine) {
  qvt::UiText[12] = "F1 Help";
  qvt::UiText[14] = "Esc Back";
  qvt::UiText[44] = "Print run";
  const std::string top_frame = "\xC9" + std::string(76, '\xCD') + "\xBB";
  const std::string bottom_frame = "\xC8" + std::string(76, '\xCD') + "\xBC";
  const std::string middle = "\xBA" + std::string(76, ' ') + "\xBA";
  struct Case {
    int16_t title;
    std::string top_row;  // columns 2-79 of row 16
  };
  std::string titled = top_frame;
  titled.replace(3, 7, "F1 Help");     // column 5
  titled.replace(64, 8, "Esc Back");   // column 66
  // The string begins at column 2, so an index is the column less 2: 40 - 9 / 2 = 36, index 34.
  titled.replace(34, 9, "Print run");  // centred on the screen: column 36
  // Title 0 must give the bare frame although the two key texts are set.
  for (const Case& c : {Case{0, top_frame}, Case{44, titled}}) {
    SCOPED_TRACE(c.title);
    Restore();
    qvt::PANEL(16, 2, 23, 79, c.title, 0x30);

    std::string want = With(start, c.top_row, 16, 2, 0x30);
    for (int row = 17; row <= 22; ++row) want = With(want, middle, row, 2, 0x30);
    want = With(want, bottom_frame, 23, 2, 0x30);
    EXPECT_EQ(RowText(Screen(), 16, 2, 79), c.top_row);
    // The dots in columns 1 and 80 show that the panel stays within its own columns.
    EXPECT_EQ(RowText(Screen(), 20, 1, 80), "." + middle + ".");
    EXPECT_EQ(Screen(), want);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenHelpers, PanelWithATitleOutsideTheTextsRaisesNineAndKeepsItsFrame) {
  GoOnAfterErrors();
  qvt::PANEL(4, 2, 8, 79, 201, 0x30);
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrSubscript});
  // 188 is 0xBC, the bottom right corner, so the frame is complete despite the error. The cast is
  // needed where char is signed.
  EXPECT_EQ(uint8_t(Screen()[Cell(8, 79)]), 188);
}

TEST_F(ScreenHelpers, HeadingAndBlankRows) {
  qvt::MsgFore = 14;
  qvt::MsgBack = 1;
  qvt::SHOWHEAD("Record screen");
  // The attribute holds the background in its high four bits and the foreground in the low: 1 and
  // 14 make 0x1E.
  std::string want = With(start, "Record screen", 3, 7, 0x1E);
  EXPECT_EQ(Screen(), want);

  qvt::CLRROWS(2, 4, 0x70);
  for (int row = 2; row <= 4; ++row) want = With(want, std::string(80, ' '), row, 1, 0x70);
  EXPECT_EQ(Screen(), want);
}

TEST_F(ScreenHelpers, CursvisFollowsTheCursorShape) {
  qvt::CursorScan = 7;
  for (bool visible : {false, true, false, true}) {
    qvt::ShowCursor(visible);
    EXPECT_EQ(qvt::CURSVIS(), visible ? 1 : 0);
    EXPECT_EQ(pc::video::GetCursor().visible(), visible);
  }
  EXPECT_EQ(pc::video::GetCursor().start, 6);
  EXPECT_EQ(pc::video::GetCursor().end, 7);
}

TEST_F(ScreenHelpers, TheIntegerStackGivesBackLastInFirstOut) {
  GoOnAfterErrors();
  int16_t value = 0;
  qvt::PUSHVAL(5);
  qvt::PUSHVAL(7);
  qvt::POPVAL(value);
  EXPECT_EQ(value, 7);
  qvt::POPVAL(value);
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(errors.empty());

  // Past either end is the caller's fault: error 9, and the stack keeps what it had.
  value = 99;
  qvt::POPVAL(value);
  EXPECT_EQ(value, 99);
  // The stack is empty here, so only the last push finds no slot; with the pop before it that
  // makes two errors.
  for (int16_t i = 1; i <= qvt::kStackSlots + 1; ++i) qvt::PUSHVAL(i);
  EXPECT_EQ(errors, (std::vector<int16_t>{pc::kErrSubscript, pc::kErrSubscript}));
  qvt::POPVAL(value);
  EXPECT_EQ(value, qvt::kStackSlots);
}

}  // namespace
