// The console's screen primitives: text, attributes, frames, the pick list, the adapter's kind.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "platform/video.h"

namespace {

// Rows and columns count from 1, and a cell is a character byte followed by its attribute byte:
// row 2, column 1 is at (80 + 0) * 2 = 160. The row must be 1 to 25 and the column 1 to 80 to stay
// on the screen.
uint8_t* Cell(int row, int col) {
  return pc::video::Page() + ((row - 1) * pc::video::kColumns + (col - 1)) * 2;
}
uint8_t Ch(int row, int col) {
  return Cell(row, col)[0];
}
uint8_t At(int row, int col) {
  return Cell(row, col)[1];
}

// A copy of the page, so it keeps its contents when the screen changes afterwards.
std::string Page() {
  return std::string(reinterpret_cast<const char*>(pc::video::Page()), pc::video::kPageBytes);
}

// Every cell gets its own character and attribute, so that any cell a primitive touches shows.
void FillPattern() {
  // The characters repeat after 26 cells and the attributes after 200, so a pair comes back only
  // after 2600, more than the 2000 cells of the screen. No character is a blank, so a blanked cell
  // always shows as changed.
  for (int i = 0; i < pc::video::kPageBytes; i += 2) {
    pc::video::Page()[i] = uint8_t('A' + (i / 2) % 26);
    pc::video::Page()[i + 1] = uint8_t(1 + (i / 2) % 200);
  }
}

// The console keeps the adapter it once detected, so a freshly booted machine needs its state
// reset as well.
struct ScreenTest : ::testing::Test {
  void SetUp() override {
    pc::BootForTest();
    console::ResetScreenState();
  }
};

TEST_F(ScreenTest, PutTextWritesEveryByteAsAGlyph) {
  // The length is given because the text holds a NUL, which would otherwise end it. Carriage
  // return, line feed and bell must show as glyphs and not move the cursor.
  std::string text("a\r\n\x07\x00z", 6);
  console::PutText(text, 3, 5, 0x1E);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Ch(3, 5 + i), uint8_t(text[i]));
    EXPECT_EQ(At(3, 5 + i), 0x1E);
  }
  EXPECT_EQ(Ch(3, 11), ' ');
  EXPECT_EQ(pc::video::GetCursor().row, 0);
  EXPECT_EQ(pc::video::GetCursor().col, 0);
}

TEST_F(ScreenTest, PutTextAttribute255KeepsTheColours) {
  // These three share the low byte FFh, which is the part that decides.
  for (int16_t keep : {int16_t(255), int16_t(-1), int16_t(0x7FFF)}) {
    FillPattern();
    std::string before = Page();
    console::PutText("hello", 10, 20, keep);
    for (int i = 0; i < 5; ++i) {
      // Row 10, column 20 is cell 9 * 80 + 19 of the page; the 1 added to its byte offset picks
      // the attribute.
      EXPECT_EQ(Ch(10, 20 + i), uint8_t("hello"[i]));
      EXPECT_EQ(At(10, 20 + i), uint8_t(before[((9 * 80) + 19 + i) * 2 + 1]));
    }
  }
  // Only the low byte of the attribute counts.
  console::PutText("x", 1, 1, 0x0130);
  EXPECT_EQ(At(1, 1), 0x30);
}

TEST_F(ScreenTest, PutTextRunsOnIntoTheNextRow) {
  console::PutText("12345", 1, 78, 0x07);
  // The literal is split because a hex escape takes in all hex digits that follow: 07 and the next
  // digit would become one escape.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Cell(1, 78)), 10), std::string("1\x07"
                                                                               "2\x07"
                                                                               "3\x07"
                                                                               "4\x07"
                                                                               "5\x07",
                                                                               10));
  // Columns 78 to 80 take three characters, and the fourth goes to column 1 of the next row.
  EXPECT_EQ(Ch(2, 1), '4');
  EXPECT_EQ(Ch(2, 3), ' ');
}

TEST_F(ScreenTest, PutTextOfNothingWritesNothing) {
  FillPattern();
  std::string before = Page();
  console::PutText("", 5, 5, 0x70);
  EXPECT_EQ(Page(), before);
}

// The cells a rectangle primitive changed, as row*100+column.
std::vector<int> ChangedCells(const std::string& before) {
  // A cell counts as changed if either of its bytes differs. A row is 160 bytes, so byte 966 is
  // row 966 / 160 + 1 = 7 and column 483 % 80 + 1 = 4, listed as 704. The list runs row by row,
  // left to right.
  std::vector<int> cells;
  std::string after = Page();
  for (int i = 0; i < pc::video::kPageBytes; i += 2)
    if (after.compare(i, 2, before, i, 2) != 0)
      cells.push_back((i / 160 + 1) * 100 + i / 2 % 80 + 1);
  return cells;
}

TEST_F(ScreenTest, BlankRectFillsTheRectangleInclusive) {
  FillPattern();
  std::string before = Page();
  console::BlankRect(4, 7, 5, 9, 0x4F);
  EXPECT_EQ(ChangedCells(before), (std::vector<int>{407, 408, 409, 507, 508, 509}));
  EXPECT_EQ(Ch(5, 9), ' ');
  EXPECT_EQ(At(4, 7), 0x4F);

  // The pattern is the same each time, so the copy taken above still serves for comparison. Equal
  // corners make a rectangle of one cell.
  FillPattern();
  console::BlankRect(12, 40, 12, 40, 0x4F);
  EXPECT_EQ(ChangedCells(before), std::vector<int>{1240});
}

TEST_F(ScreenTest, BlankRectAttribute255KeepsTheColours) {
  FillPattern();
  uint8_t colour = At(2, 2);
  console::BlankRect(1, 1, 3, 3, 255);
  EXPECT_EQ(Ch(2, 2), ' ');
  EXPECT_EQ(At(2, 2), colour);
}

TEST_F(ScreenTest, RecolourRectChangesOnlyTheAttributes) {
  FillPattern();
  std::string before = Page();
  // The rectangle touches the right edge; nothing may spill over into column 1 of the row below.
  console::RecolourRect(20, 79, 21, 80, 0x1A);
  EXPECT_EQ(ChangedCells(before), (std::vector<int>{2079, 2080, 2179, 2180}));
  EXPECT_EQ(Ch(21, 80), uint8_t(before[(20 * 80 + 79) * 2]));
  EXPECT_EQ(At(21, 80), 0x1A);
}

// The characters expected for a style: horizontal and vertical line, then the top left, top right,
// bottom left and bottom right corners.
struct FrameCase {
  int16_t style;
  uint8_t h, v, tl, tr, bl, br;
};

TEST_F(ScreenTest, DrawFrameDrawsTheBorderOfEachStyle) {
  // Styles 1 to 4 select line-drawing characters. With another low byte that byte is itself the
  // character for lines and corners alike: 42 draws the frame in asterisks, and 0 in character 0.
  const FrameCase cases[] = {
      {1, 196, 179, 218, 191, 192, 217},
      {2, 205, 186, 201, 187, 200, 188},
      {3, 205, 179, 213, 184, 212, 190},
      {4, 196, 186, 214, 183, 211, 189},
      {0, 0, 0, 0, 0, 0, 0},
      {42, 42, 42, 42, 42, 42, 42},
      {0x0102, 205, 186, 201, 187, 200, 188},  // the low byte selects
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.style);
    FillPattern();
    std::string before = Page();
    console::DrawFrame(3, 10, 6, 14, c.style, 0x3B);
    // Cells 411 to 413 and 511 to 513 are missing here: the inside of the frame must stay
    // untouched.
    std::vector<int> expected = {310, 311, 312, 313, 314, 410, 414,
                                 510, 514, 610, 611, 612, 613, 614};
    EXPECT_EQ(ChangedCells(before), expected);
    EXPECT_EQ(Ch(3, 10), c.tl);
    EXPECT_EQ(Ch(3, 12), c.h);
    EXPECT_EQ(Ch(3, 14), c.tr);
    EXPECT_EQ(Ch(4, 10), c.v);
    EXPECT_EQ(Ch(5, 14), c.v);
    EXPECT_EQ(Ch(6, 10), c.bl);
    EXPECT_EQ(Ch(6, 13), c.h);
    EXPECT_EQ(Ch(6, 14), c.br);
    EXPECT_EQ(At(5, 10), 0x3B);
  }
}

TEST_F(ScreenTest, DrawFrameAttribute255KeepsTheColours) {
  FillPattern();
  uint8_t corner = At(1, 1), side = At(2, 3);
  console::DrawFrame(1, 1, 3, 3, 1, 255);
  EXPECT_EQ(Ch(1, 1), 218);
  EXPECT_EQ(At(1, 1), corner);
  EXPECT_EQ(Ch(2, 3), 179);
  EXPECT_EQ(At(2, 3), side);
}

TEST_F(ScreenTest, SaveRectThenRestoreRectGivesTheScreenBack) {
  FillPattern();
  std::string before = Page();
  // Two rows of two cells take 2 * 2 * 2 = 8 bytes, 10h to 17h, packed without gaps for the rest
  // of the row. The byte at 18h must still be 0.
  console::SaveRect(2, 79, 3, 80, 0x3000, 0x10);
  // Row by row, character then attribute.
  EXPECT_EQ(pc::mem::PeekByte(0x3000, 0x10), Ch(2, 79));
  EXPECT_EQ(pc::mem::PeekByte(0x3000, 0x11), At(2, 79));
  EXPECT_EQ(pc::mem::PeekByte(0x3000, 0x12), Ch(2, 80));
  EXPECT_EQ(pc::mem::PeekByte(0x3000, 0x14), Ch(3, 79));
  EXPECT_EQ(pc::mem::PeekByte(0x3000, 0x17), At(3, 80));
  EXPECT_EQ(pc::mem::PeekByte(0x3000, 0x18), 0);

  console::BlankRect(1, 1, 25, 80, 0x70);
  console::RestoreRect(2, 79, 3, 80, 0x3000, 0x10);
  // The whole screen was blanked and four cells came back, so the other 1996 still differ.
  EXPECT_EQ(ChangedCells(before).size(), 80u * 25 - 4);

  FillPattern();
  // The full screen takes 80 * 25 * 2 = 4000 bytes at the given address.
  console::SaveRect(1, 1, 25, 80, 0x3000, 0);
  console::RestoreRect(1, 1, 25, 80, 0x3000, 0);
  EXPECT_EQ(Page(), before);
}

TEST(Screen, ColourAttr) {
  struct Case {
    int16_t fore, back, attr;
  };
  // The foreground's low four bits go in unchanged, the background's low three bits move up by 4,
  // and the foreground's bit 4 becomes the blink bit 80h. So 31 on 7 is 0Fh + 70h + 80h = FFh, and
  // 33 on 9 is cut to 1 on 1, 11h. Minus 1 has its low bits set and gives 8Fh.
  const Case cases[] = {{7, 0, 0x07},  {15, 1, 0x1F}, {14, 4, 0x4E}, {16, 0, 0x80},
                        {31, 7, 0xFF}, {0, 15, 0x70}, {33, 9, 0x11}, {-1, 0, 0x8F}};
  for (const Case& c : cases)
    EXPECT_EQ(console::ColourAttr(c.fore, c.back), c.attr) << c.fore << "," << c.back;
}

struct AdapterCase {
  pc::Adapter adapter;
  int16_t code;
  uint16_t segment, retrace_port;
};

TEST(Screen, AdapterTypeTellsEveryAdapterApart) {
  // The segment does not follow from a monochrome display: McgaMono and VgaMonoOnColour still use
  // B800h. A retrace port of 0 means that writes need no waiting.
  const AdapterCase cases[] = {
      {pc::Adapter::Mda, 1, 0xB000, 0},
      {pc::Adapter::Hercules, 2, 0xB000, 0},
      {pc::Adapter::Cga, 3, 0xB800, 0x3DA},
      {pc::Adapter::EgaMono, 4, 0xB000, 0},
      {pc::Adapter::EgaColour, 5, 0xB800, 0},
      {pc::Adapter::VgaMono, 6, 0xB000, 0},
      {pc::Adapter::VgaColour, 7, 0xB800, 0},
      {pc::Adapter::McgaMono, 8, 0xB800, 0},
      {pc::Adapter::McgaColour, 9, 0xB800, 0},
      {pc::Adapter::EgaSwitch6, 10, 0xB800, 0},
      {pc::Adapter::VgaMonoOnColour, 11, 0xB800, 0},
  };
  for (const AdapterCase& c : cases) {
    SCOPED_TRACE(c.code);
    pc::BootForTest();
    // The adapter is set before the video reset, and the console forgets its earlier finding last,
    // so that its next detection meets the new adapter.
    pc::Machine().adapter = c.adapter;
    pc::video::Reset();
    console::ResetScreenState();
    EXPECT_EQ(console::AdapterType(), c.code);
    EXPECT_EQ(console::VideoSegment(), c.segment);
    EXPECT_EQ(console::RetracePort(), c.retrace_port);
    console::PutText("M", 1, 2, 0x0F);
    // Offset 2 is the character byte of row 1, column 2, which shows that the text went to the
    // expected segment.
    EXPECT_EQ(pc::mem::PeekByte(c.segment, 2), 'M');
  }
}

TEST(Screen, AdapterTypeIsDetectedOnceByTheFirstScreenWrite) {
  pc::BootForTest();
  console::ResetScreenState();
  console::PutText("x", 1, 1, 7);
  EXPECT_EQ(console::VideoSegment(), 0xB800);
  // Word 40:63 is the BIOS's record of the display controller's port, 3D4h for colour and 3B4h for
  // monochrome. Changing it after the first write must alter neither the type nor the segment.
  pc::mem::PokeWord(0x40, 0x63, 0x3B4);  // the port no longer says colour
  EXPECT_EQ(console::AdapterType(), 7);
  EXPECT_EQ(console::VideoSegment(), 0xB800);
}

// On the CGA every cell is written only once the adapter has entered a horizontal retrace:
// bit 0 of 3DAh seen clear, then set, and the write straight after.
TEST(Screen, CgaWritesWaitForTheStartOfARetrace) {
  pc::BootForTest();
  pc::Machine().adapter = pc::Adapter::Cga;
  pc::video::Reset();
  console::ResetScreenState();
  // Detection is done here, before the port is claimed, so the reads recorded below come from the
  // writing alone.
  ASSERT_EQ(console::AdapterType(), 3);

  struct Read {
    int cells_written;
    uint8_t value;
  };
  std::vector<Read> reads;
  // It begins in the middle of a retrace and has long runs of 0, so code that only waits for a 1
  // would write too early.
  const uint8_t pattern[] = {1, 1, 0, 1, 0, 0, 0, 1, 1};
  // Counts the cells that already hold their letter; taken at each port read, it tells which cell
  // that read was waiting for.
  auto written = [] {
    int n = 0;
    for (int col = 1; col <= 3; ++col) n += Ch(1, col) == "abc"[col - 1];
    return n;
  };
  pc::ClaimPort(
      0x3DA,
      [&] {
        uint8_t v = pattern[reads.size() % std::size(pattern)];
        reads.push_back({written(), v});
        return v;
      },
      nullptr);
  console::PutText("abc", 1, 1, 0x07);
  ASSERT_EQ(written(), 3);

  // Waiting for a 0 and then a 1, the first cell reads 1, 1, 0, 1, the second 0, 0, 0, 1, and the
  // third 1, 1, 1, 0, 1 as the pattern starts over. The last read before a write must be a 1, with
  // a 0 somewhere before it.
  for (int cell = 0; cell < 3; ++cell) {
    SCOPED_TRACE(cell);
    std::vector<uint8_t> before_write;
    for (const Read& r : reads)
      if (r.cells_written == cell) before_write.push_back(r.value);
    ASSERT_FALSE(before_write.empty());
    EXPECT_EQ(before_write.back(), 1);
    auto clear = std::find(before_write.begin(), before_write.end(), 0);
    EXPECT_NE(clear, before_write.end());
  }
}

TEST(Screen, OtherAdaptersWriteWithoutWaiting) {
  pc::BootForTest();
  console::ResetScreenState();
  // The port answers 1 and 0 in turn, so code that did wait would still come to an end and fail on
  // the count.
  int reads = 0;
  pc::ClaimPort(
      0x3DA, [&] { return uint8_t(++reads & 1); }, nullptr);
  console::PutText("abc", 1, 1, 0x07);
  console::BlankRect(1, 1, 25, 80, 0x07);
  EXPECT_EQ(reads, 0);
}

// Ten items of one width, four shown from row 5, column 10.
struct PickCase {
  const char* name;
  int16_t selection_in;
  std::vector<pc::kbd::KeyEvent> keys;
  // The count comes back as the key that ended the list: its character code, or the negative scan
  // code of an extended key.
  int16_t count_out, selection_out;
  int first_shown;
};

// The zero before single digits makes each item six characters wide, which the click cases depend
// on.
std::vector<std::string> TenItems() {
  std::vector<std::string> items;
  for (int i = 1; i <= 10; ++i)
    items.push_back("Item" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return items;
}

std::string RowAt(int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(Ch(row, col + i));
  return s;
}

pc::kbd::KeyEvent Click(int row, int col) {
  return {pc::kbd::kClickWord, 0, uint8_t(row), uint8_t(col)};
}

TEST(PickList, MovesTheHighlightAndReturnsTheFirstOtherKey) {
  using namespace pc::keys;
  const pc::kbd::KeyEvent a{0x1E61}, f1 = F(1);
  // The window opens with the selection at its top, but no lower than item 7, the last start that
  // fills four rows. Four steps down from 1 reach 5 and scroll to 2. Page down moves the window by
  // four and selects its top item: from 1 to 5, then to 7 because 9 would leave rows empty. When
  // the window is already at the end, the selection stays at 10. A click chooses at once and
  // returns 13 like Enter: row 8 with item 5 at the top is 5 + 3 = 8.
  const PickCase cases[] = {
      {"down on the last item", 10, {kDown, kEnter}, 13, 10, 7},
      {"up on the first item", 1, {kUp, kEnter}, 13, 1, 1},
      {"page up at the top", 1, {kPgUp, kEsc}, 27, 1, 1},
      {"down past the window", 1, {kDown, kDown, kDown, kDown, kEnter}, 13, 5, 2},
      {"up past the window", 7, {kUp, kUp, kEnter}, 13, 5, 5},
      {"end", 3, {kEnd, kEnter}, 13, 10, 7},
      {"home", 8, {kHome, kEnter}, 13, 1, 1},
      {"page down", 1, {kPgDn, kEnter}, 13, 5, 5},
      {"page down to the end", 1, {kPgDn, kPgDn, kEnter}, 13, 7, 7},
      {"page down at the end", 10, {kPgDn, kEnter}, 13, 10, 7},
      {"page up", 6, {kPgUp, kEnter}, 13, 2, 2},
      {"page up to the top", 3, {kPgUp, kEnter}, 13, 1, 1},
      {"selection 0 is the first", 0, {kEnter}, 13, 1, 1},
      {"character key", 4, {kDown, a}, 0x61, 5, 4},
      {"extended key", 4, {f1}, -0x3B, 4, 4},
      {"extended key that is no movement", 2, {kDel}, -0x53, 2, 2},
      // The entries stand at rows 5-8, columns 10-15.
      {"click on an entry", 1, {Click(7, 12)}, 13, 3, 1},
      {"click on an entry scrolled into the window", 1, {kPgDn, Click(8, 15)}, 13, 8, 5},
      {"clicks beside the entries",
       2,
       {Click(4, 10), Click(9, 10), Click(6, 9), Click(6, 16), kEnter},
       13,
       2,
       2},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    pc::BootForTest();
    console::ResetScreenState();
    pc::Headless& script = pc::UseHeadless();
    for (const pc::kbd::KeyEvent& key : c.keys) script.Key(key);
    std::vector<std::string> items = TenItems();
    int16_t count = 10, selection = c.selection_in;
    console::PickList(items, 4, count, selection, 0x07, 0x70, 5, 10);
    EXPECT_EQ(count, c.count_out);
    EXPECT_EQ(selection, c.selection_out);
    // A key left over would mean that the list returned too early.
    EXPECT_TRUE(script.ScriptDone());
    for (int row = 0; row < 4; ++row) {
      int item = c.first_shown + row;
      EXPECT_EQ(RowAt(5 + row, 10, 6), items[size_t(item - 1)]) << "row " << row;
      // The highlight must be on the selected row alone; a row it has left gets the normal
      // attribute back.
      EXPECT_EQ(At(5 + row, 10), item == c.selection_out ? 0x70 : 0x07) << "row " << row;
    }
    EXPECT_EQ(Ch(9, 10), ' ');
  }
}

TEST(PickList, ShowsAShortListWhole) {
  pc::BootForTest();
  console::ResetScreenState();
  // End goes to item 2, and Down must stay there although the window has five rows.
  pc::UseHeadless().Key(pc::keys::kEnd).Key(pc::keys::kDown).Key(pc::keys::kEnter);
  std::vector<std::string> items = {"one", "two"};
  int16_t count = 2, selection = 1;
  console::PickList(items, 5, count, selection, 0x07, 0x70, 1, 1);
  EXPECT_EQ(selection, 2);
  EXPECT_EQ(RowAt(1, 1, 3), "one");
  EXPECT_EQ(RowAt(2, 1, 3), "two");
  EXPECT_EQ(At(2, 1), 0x70);
  EXPECT_EQ(Ch(3, 1), ' ');
  // A click on the rows the list leaves empty chooses nothing.
  pc::UseHeadless().Click(3, 1).Key(pc::keys::kEnter);
  selection = 1;
  // The count still holds 13, the Enter of the first call, and is cut to the two items of the
  // list. A click that chose something would return 13 as well, so it is the selection that tells
  // whether the click was ignored.
  console::PickList(items, 5, count, selection, 0x07, 0x70, 1, 1);
  EXPECT_EQ(selection, 1);
  EXPECT_EQ(count, 13);
}

// A count larger than the list never reaches past its end.
TEST(PickList, ACountBeyondTheListStopsAtItsEnd) {
  pc::BootForTest();
  console::ResetScreenState();
  pc::UseHeadless().Key(pc::keys::kEnd).Key(pc::keys::kEnter);
  std::vector<std::string> items = {"a", "b", "c"};
  int16_t count = 9, selection = 1;
  console::PickList(items, 4, count, selection, 0x07, 0x70, 1, 1);
  // End goes to the third item, the last one there is, and not to the ninth that the count
  // promises.
  EXPECT_EQ(selection, 3);
  EXPECT_EQ(Ch(4, 1), ' ');
}

}  // namespace
