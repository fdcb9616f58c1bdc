// The screenshot renderer: a tmux capture read into coloured cells, and frames drawn so that
// their lines join from cell to cell.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/screen_capture.h"
#include "tools/screen_png.h"

namespace {

using shot::Cell;
using shot::kColumns;

// A folder of the test program's own: two builds' tests that run at once keep apart.
std::filesystem::path OwnFolder() {
  return std::filesystem::path(testing::TempDir()) /
         ("qvt-screenshot-" + std::to_string(::getpid()));
}

TEST(ScreenCapture, ColoursAsTmuxWritesThem) {
  struct Case {
    const char* what;
    std::string capture;
    int row, col;
    char32_t ch;
    int fg, bg;
  } cases[] = {
      {"the dark colours in the palette's order", "\x1b[33m\x1b[44mx", 0, 0, U'x', 6, 1},
      {"the bright ones", "\x1b[97;101mx", 0, 0, U'x', 15, 12},
      {"a colour holds on the next row", "\x1b[36;45mab\ncd", 1, 1, U'd', 3, 5},
      {"39 and 49 are light grey on black", "\x1b[31;42m\x1b[39m\x1b[49mx", 0, 0, U'x', 7, 0},
      {"an empty SGR resets", "\x1b[31;42m\x1b[mx", 0, 0, U'x', 7, 0},
      {"bold brightens a dark colour", "\x1b[1;34mx", 0, 0, U'x', 9, 0},
      {"reverse swaps the two", "\x1b[7;31;42mx", 0, 0, U'x', 2, 4},
      {"a colour by number", "\x1b[38;5;11;48;5;4mx", 0, 0, U'x', 14, 1},
      {"a colour by its parts is stepped over", "\x1b[38;2;1;2;3;41mx", 0, 0, U'x', 7, 4},
      {"other control sequences are no cells", "\x1b[2Jab", 0, 1, U'b', 7, 0},
      {"a box character takes one cell", "\xE2\x95\x94\xE2\x95\x90x", 0, 2, U'x', 7, 0},
      {"a cell left out is blank", "\x1b[44mab", 0, 2, U' ', 7, 0},
  };
  for (const Case& c : cases) {
    std::vector<Cell> cells = shot::ReadCapture(c.capture);
    const Cell& cell = cells[size_t(c.row * kColumns + c.col)];
    EXPECT_EQ(cell.ch, c.ch) << c.what;
    EXPECT_EQ(cell.fg, c.fg) << c.what;
    EXPECT_EQ(cell.bg, c.bg) << c.what;
  }
}

TEST(ScreenCapture, KeepsToTheScreen) {
  std::string capture;
  for (int row = 0; row < 30; ++row) capture += std::string(90, char('A' + row % 26)) + "\n";
  std::vector<Cell> cells = shot::ReadCapture(capture);
  ASSERT_EQ(cells.size(), size_t(shot::kRows * kColumns));
  EXPECT_EQ(cells[kColumns - 1].ch, U'A');     // the row's 80th character, not its 90th
  EXPECT_EQ(cells[kColumns].ch, U'B');         // the next row starts at its own first
  EXPECT_EQ(cells.back().ch, U'A' + 24 % 26);  // the 25th row is the last
}

// A frame of double lines, 3 x 3 cells, white on black, drawn and read back.
class FrameDrawing : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(OwnFolder());
    png = (OwnFolder() / "frame.png").string();
    std::vector<Cell> cells = shot::ReadCapture(
        "\x1b[97m\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"
        "\xE2\x95\x91 \xE2\x95\x91\n"
        "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D\n");
    ASSERT_TRUE(shot::WritePng(cells, {}, png));
    surface = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  }
  void TearDown() override {
    cairo_surface_destroy(surface);
    std::filesystem::remove_all(OwnFolder());
  }
  bool Lit(int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    auto pixel =
        reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
    return (pixel[x] & 0xffffff) == 0xffffff;
  }
  std::string png;
  cairo_surface_t* surface = nullptr;
};

TEST_F(FrameDrawing, LinesRunUnbrokenFromCornerToCorner) {
  const int w = shot::kCellWidth, h = shot::kCellHeight;
  // The middle of the corner cells, and the pixel rows and columns of each line of a pair.
  const int left = w / 2, right = 2 * w + w / 2, top = h / 2, bottom = 2 * h + h / 2;
  for (int x = left - 4; x < right + 4; ++x) {
    EXPECT_TRUE(Lit(x, top - 4) && Lit(x, top - 3)) << "outer top line, x " << x;
    EXPECT_TRUE(Lit(x, bottom + 2) && Lit(x, bottom + 3)) << "outer bottom line, x " << x;
  }
  for (int x = left + 2; x < right - 2; ++x) {
    EXPECT_TRUE(Lit(x, top + 2) && Lit(x, top + 3)) << "inner top line, x " << x;
    EXPECT_FALSE(Lit(x, top)) << "between the lines, x " << x;
  }
  for (int y = top - 4; y < bottom + 4; ++y) {
    EXPECT_TRUE(Lit(left - 4, y) && Lit(right + 3, y)) << "outer side lines, y " << y;
  }
  for (int y = top + 2; y < bottom - 2; ++y) {
    EXPECT_TRUE(Lit(left + 2, y) && Lit(right - 3, y)) << "inner side lines, y " << y;
  }
  // The inner lines meet in their corners and go no further.
  EXPECT_FALSE(Lit(left, top + 3));
  EXPECT_FALSE(Lit(left + 3, top));
  // Nothing outside the outer lines.
  EXPECT_FALSE(Lit(left - 6, top));
  EXPECT_FALSE(Lit(left, top - 6));
}

TEST(ScreenPng, AFileThatCannotBeWrittenIsReported) {
  const std::string png = (OwnFolder() / "no such folder" / "x.png").string();
  EXPECT_FALSE(shot::WritePng(shot::ReadCapture("x"), {}, png));
}

}  // namespace
