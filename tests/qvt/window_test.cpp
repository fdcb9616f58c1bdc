// Pop-up windows: what they draw, what they put back, and how the stack of five counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mcb.h"
#include "platform/video.h"
#include "console/screen.h"
#include "qvt/ui/window.h"
#include "tests/qvt/fixture.h"

namespace {

std::string Screen() {
  return std::string(reinterpret_cast<const char*>(pc::video::Page()), pc::video::kPageBytes);
}
uint8_t CharAt(int row, int col) {
  return pc::video::Page()[((row - 1) * 80 + (col - 1)) * 2];
}
uint8_t AttrAt(int row, int col) {
  return pc::video::Page()[((row - 1) * 80 + (col - 1)) * 2 + 1];
}

class Window : public qvttest::ProgramTest {
 protected:
  // Every cell different from its neighbours in character and colour, so that a cell put
  // back in the wrong place or with the wrong colour shows.
  void SetUp() override {
    ProgramTest::SetUp();
    uint8_t* page = pc::video::Page();
    for (int i = 0; i < 80 * 25; ++i) {
      page[2 * i] = uint8_t(33 + i % 90);
      page[2 * i + 1] = uint8_t(i * 7 % 256);
    }
  }
};

TEST_F(Window, ThreeWindowsClosedPutBackEachLayerCellByCell) {
  struct Box {
    int16_t top, left, bottom, right, fill, style, frame;
  };
  const std::vector<Box> boxes = {{5, 10, 15, 50, 0x1E, 3, 0x1F},
                                  {8, 30, 20, 70, 0x2F, 2, 0x2E},
                                  {1, 1, 25, 80, 0x70, 1, 0x07}};
  pc::video::SetCursorPosition(4, 9);
  const uint16_t free_before = pc::mcb::LargestFree();

  std::vector<std::string> before;
  for (const Box& b : boxes) {
    before.push_back(Screen());
    qvt::WINDOW(b.top, b.left, b.bottom, b.right, b.fill, b.style, b.frame);
    EXPECT_EQ(AttrAt(b.top + 1, b.left + 1), b.fill);
    EXPECT_EQ(AttrAt(b.top, b.left), b.frame);
  }
  EXPECT_LT(pc::mcb::LargestFree(), free_before);

  for (size_t i = boxes.size(); i-- > 0;) {
    qvt::CLOSEWIN();
    EXPECT_EQ(Screen(), before[i]) << "after closing window " << i + 1;
  }
  // The cursor is the caller's business, and every save buffer went back to DOS.
  EXPECT_EQ(pc::video::GetCursor().row, 4);
  EXPECT_EQ(pc::video::GetCursor().col, 9);
  EXPECT_EQ(pc::mcb::LargestFree(), free_before);
}

TEST_F(Window, AnOpenWindowIsBlankedInItsFillAndFramedInItsStyle) {
  struct Case {
    int16_t fill, style;
    uint8_t corner, edge;  // top-left corner and left edge; 0: the border is blanked too
  };
  for (const Case& c : {Case{0x4F, 1, 218, 179}, Case{0x4F, 2, 201, 186}, Case{0x4F, 3, 213, 179},
                        Case{0x4F, 4, 214, 186}, Case{0x4F, '*', '*', '*'}, Case{0x4F, 0, 0, 0},
                        Case{255, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "fill " << c.fill << " style " << c.style);
    const std::string under = Screen();
    qvt::WINDOW(6, 20, 12, 40, c.fill, c.style, 0x1A);

    const uint8_t border_attr = c.style != 0 ? 0x1A : uint8_t(c.fill);
    EXPECT_EQ(CharAt(6, 20), c.corner != 0 ? c.corner : ' ');
    EXPECT_EQ(CharAt(9, 20), c.edge != 0 ? c.edge : ' ');
    for (int row = 7; row <= 11; ++row)
      for (int col = 21; col <= 39; ++col) {
        ASSERT_EQ(CharAt(row, col), ' ') << row << "," << col;
        // Fill 255 blanks the cells and keeps their colours.
        uint8_t want = c.fill == 255 ? uint8_t(under[size_t(((row - 1) * 80 + col - 1) * 2 + 1)])
                                     : uint8_t(c.fill);
        ASSERT_EQ(AttrAt(row, col), want) << row << "," << col;
      }
    if (c.fill != 255) {
      EXPECT_EQ(AttrAt(6, 20), border_attr);
    }
    // Nothing outside the rectangle is touched.
    EXPECT_EQ(CharAt(5, 20), uint8_t(under[size_t((4 * 80 + 19) * 2)]));
    EXPECT_EQ(CharAt(6, 41), uint8_t(under[size_t((5 * 80 + 40) * 2)]));

    qvt::CLOSEWIN();
    EXPECT_EQ(Screen(), under);
  }
}

// Five full-screen windows fit at once; the sixth is counted but neither drawn nor saved, so
// the first close restores nothing and the other five restore windows 5 to 1.
TEST_F(Window, SixOpensAndSixClosesKeepTheStackPaired) {
  std::vector<std::string> before;
  for (int16_t k = 1; k <= 6; ++k) {
    before.push_back(Screen());
    qvt::WINDOW(1, 1, 25, 80, int16_t(k * 0x11), 2, 0x0F);
  }
  EXPECT_EQ(Screen(), before[5]) << "the sixth window drew";
  EXPECT_EQ(AttrAt(12, 40), 5 * 0x11);

  qvt::CLOSEWIN();
  EXPECT_EQ(Screen(), before[5]) << "the first close restored something";
  for (int k = 5; k >= 1; --k) {
    qvt::CLOSEWIN();
    EXPECT_EQ(Screen(), before[size_t(k - 1)]) << "close of window " << k;
  }
}

// A stray close must not leave the stack one level short: the next window still shows and
// its close puts the screen back.
TEST_F(Window, ACloseWithNothingOpenChangesNothing) {
  const std::string start = Screen();
  // A close ignores the rest of its arguments.
  qvt::WINDOW(0, 3, 20, 60, 0x1E, 2, 0x1F);
  qvt::CLOSEWIN();
  EXPECT_EQ(Screen(), start);

  qvt::WINDOW(3, 3, 20, 60, 0x1E, 2, 0x1F);
  EXPECT_EQ(CharAt(3, 3), 201);
  qvt::WINDOW(5, 5, 9, 9, 0x2E, 1, 0x2F);
  EXPECT_EQ(CharAt(5, 5), 218);
  qvt::CLOSEWIN();
  qvt::CLOSEWIN();
  EXPECT_EQ(Screen(), start);
}

// With no memory left for the save buffer a window would lose what it covers: it is counted
// and stays invisible, like one nested too deep.
TEST_F(Window, AWindowWithoutMemoryForItsBufferDrawsNothing) {
  std::vector<uint16_t> taken;
  while (uint16_t largest = pc::mcb::LargestFree()) taken.push_back(pc::mcb::Allocate(largest));
  const std::string start = Screen();

  qvt::WINDOW(2, 2, 10, 30, 0x1E, 2, 0x1F);
  EXPECT_EQ(Screen(), start);
  for (uint16_t segment : taken) pc::mcb::Free(segment);
  qvt::WINDOW(4, 4, 8, 20, 0x2E, 1, 0x2F);  // level 2 now has memory
  EXPECT_EQ(CharAt(4, 4), 218);
  qvt::CLOSEWIN();
  qvt::CLOSEWIN();
  EXPECT_EQ(Screen(), start);
}

}  // namespace
