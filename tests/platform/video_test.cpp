// Text-mode video and the BIOS video services.
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "platform/video.h"

namespace {

using pc::video::Regs;

// Calls the BIOS video services with packed registers and checks the registers they return, the
// text page and the BIOS data area at segment 0x40. The high byte of AX picks the service. The
// adapter is machine state that pc::video::Reset turns into a segment, mode and cursor shape, so a
// test for a given adapter sets it after the boot and resets the video before making calls. The
// scroll test at the end uses the adapter the boot leaves.
Regs Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r{ax, bx, cx, dx};
  pc::video::Int10(r);
  return r;
}

// The order matters: the video state follows the adapter only once Reset has run.
void BootWith(pc::Adapter adapter) {
  pc::BootForTest();
  pc::Machine().adapter = adapter;
  pc::video::Reset();
}

struct ResetCase {
  pc::Adapter adapter;
  uint16_t segment;
  uint8_t mode;
  uint16_t crt_port;
  uint16_t cursor_shape;  // start scan line * 256 + end
};

TEST(Video, ResetWritesTheBiosDataAreaAndBlanksThePage) {
  const ResetCase cases[] = {
      {pc::Adapter::VgaColour, 0xB800, 3, 0x3D4, 0x0607},
      {pc::Adapter::Cga, 0xB800, 3, 0x3D4, 0x0607},
      {pc::Adapter::McgaMono, 0xB800, 3, 0x3D4, 0x0607},
      {pc::Adapter::VgaMonoOnColour, 0xB800, 3, 0x3D4, 0x0607},
      {pc::Adapter::Mda, 0xB000, 7, 0x3B4, 0x0B0C},
      {pc::Adapter::Hercules, 0xB000, 7, 0x3B4, 0x0B0C},
      {pc::Adapter::EgaMono, 0xB000, 7, 0x3B4, 0x0B0C},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(int(c.adapter));
    pc::BootForTest();
    pc::Machine().adapter = c.adapter;
    // Soils the page and the stored cursor position first, so the checks below prove that Reset
    // clears them.
    pc::mem::PokeByte(c.segment, 100, 'x');
    pc::mem::PokeWord(0x40, 0x50, 0x0505);
    pc::video::Reset();
    EXPECT_EQ(pc::video::Segment(), c.segment);
    EXPECT_EQ(pc::mem::PeekByte(0x40, 0x49), c.mode);
    EXPECT_EQ(pc::mem::PeekWord(0x40, 0x4A), 80);
    EXPECT_EQ(pc::mem::PeekWord(0x40, 0x63), c.crt_port);
    EXPECT_EQ(pc::mem::PeekWord(0x40, 0x50), 0);
    EXPECT_EQ(Call(0x0300).cx, c.cursor_shape);
    // Page() points straight into the emulated memory, so pokes at the segment and writes through
    // the page reach the same bytes.
    EXPECT_EQ(pc::video::Page(), pc::mem::Ptr(pc::mem::Linear(c.segment, 0), 1));
    for (int i = 0; i < pc::video::kPageBytes; i += 2) {
      ASSERT_EQ(pc::video::Page()[i], ' ') << i;
      ASSERT_EQ(pc::video::Page()[i + 1], 0x07) << i;
    }
  }
}

TEST(Video, CursorPositionAndShapeRoundTripThroughTheBios) {
  BootWith(pc::Adapter::VgaColour);
  Call(0x0200, 0, 0, 0x1834);  // row 24, column 52
  // Bit 5 of the start scan line, 0x20, switches the cursor off.
  Call(0x0100, 0, 0x2007);     // hidden
  Regs r = Call(0x0300);
  EXPECT_EQ(r.dx, 0x1834);
  EXPECT_EQ(r.cx, 0x2007);
  pc::video::Cursor c = pc::video::GetCursor();
  EXPECT_EQ(c.row, 24);
  EXPECT_EQ(c.col, 52);
  EXPECT_FALSE(c.visible());
  // The position is one word with the column in its low byte, so the column comes first in memory.
  EXPECT_EQ(pc::mem::PeekByte(0x40, 0x50), 52);
  EXPECT_EQ(pc::mem::PeekByte(0x40, 0x51), 24);

  Call(0x0100, 0, 0x0B0C);
  EXPECT_TRUE(pc::video::GetCursor().visible());
  // Another page's cursor is not the one on the screen.
  Call(0x0200, 0x0100, 0, 0x0101);
  EXPECT_EQ(pc::video::GetCursor().row, 24);
}

TEST(Video, WriteCharAttrRepeatsAtTheCursorWithoutMovingIt) {
  BootWith(pc::Adapter::VgaColour);
  Call(0x0200, 0, 0, 0x0A4E);   // row 10, column 78
  // AL is the character, BL the attribute and CX the repeat count.
  Call(0x0900 | 'Q', 0x1E, 4);  // four cells: 78, 79, then row 11 columns 0, 1
  const uint8_t* page = pc::video::Page();
  for (int cell : {10 * 80 + 78, 10 * 80 + 79, 11 * 80, 11 * 80 + 1}) {
    EXPECT_EQ(page[cell * 2], 'Q') << cell;
    EXPECT_EQ(page[cell * 2 + 1], 0x1E) << cell;
  }
  EXPECT_EQ(page[(11 * 80 + 2) * 2], ' ');
  EXPECT_EQ(Call(0x0300).dx, 0x0A4E);
  // Service 8 reads the cell under the cursor: attribute in AH, character in AL. It finds the
  // first Q because the cursor has not moved.
  EXPECT_EQ(Call(0x0800).ax, 0x1E00 | 'Q');

  // A count past the end of the page stops at its last cell.
  Call(0x0200, 0, 0, 0x184F);
  Call(0x0900 | 'Z', 0x07, 500);
  EXPECT_EQ(page[pc::video::kPageBytes - 2], 'Z');
}

TEST(Video, ModeAndColumnsFromTheBiosDataArea) {
  BootWith(pc::Adapter::Mda);
  Regs r = Call(0x0F00, 0x1234);
  // AH is the 80 columns (0x50) and AL the mode, 7.
  EXPECT_EQ(r.ax, 0x5007);
  // BH returns the active page, 0, and BL keeps the caller's 0x34.
  EXPECT_EQ(r.bx, 0x0034);
  BootWith(pc::Adapter::EgaColour);
  EXPECT_EQ(Call(0x0F00).ax, 0x5003);
}

// The code is compared only when display_combination is set, and the last two fields only when
// ega_information is; otherwise the registers must come back unchanged.
struct BiosAnswer {
  pc::Adapter adapter;
  bool display_combination;
  uint8_t display_code;
  bool ega_information;
  uint8_t ega_mono;
  uint8_t switches;
};

TEST(Video, DisplayCombinationAndEgaInformationFollowTheAdapter) {
  const BiosAnswer cases[] = {
      {pc::Adapter::Mda, false, 0, false, 0, 0},
      {pc::Adapter::Hercules, false, 0, false, 0, 0},
      {pc::Adapter::Cga, false, 0, false, 0, 0},
      {pc::Adapter::EgaMono, false, 0, true, 1, 0x0B},
      {pc::Adapter::EgaColour, false, 0, true, 0, 0x09},
      {pc::Adapter::EgaSwitch6, false, 0, true, 0, 0x06},
      {pc::Adapter::VgaMono, true, 0x07, true, 1, 0x0B},
      {pc::Adapter::VgaColour, true, 0x08, true, 0, 0x09},
      {pc::Adapter::VgaMonoOnColour, true, 0x07, true, 0, 0x09},
      {pc::Adapter::McgaMono, true, 0x0B, false, 0, 0},
      {pc::Adapter::McgaColour, true, 0x0C, false, 0, 0},
  };
  for (const BiosAnswer& c : cases) {
    SCOPED_TRACE(int(c.adapter));
    BootWith(c.adapter);
    // The filler in BX shows whether the service answered: AL becomes 0x1A and BX is replaced, or
    // both stay as they were.
    Regs dcc = Call(0x1A00, 0x5555);
    EXPECT_EQ(dcc.ax, c.display_combination ? 0x1A1A : 0x1A00);
    EXPECT_EQ(dcc.bx, c.display_combination ? c.display_code : 0x5555);
    Regs ega = Call(0x1200, 0x0010, 0x7777);
    if (c.ega_information) {
      EXPECT_EQ(ega.bx >> 8, c.ega_mono);
      // A caller detects the service by BL no longer holding the 0x10 it passed in.
      EXPECT_NE(ega.bx & 0xFF, 0x10);
      EXPECT_EQ(ega.cx & 0xFF, c.switches);
    } else {
      EXPECT_EQ(ega.bx, 0x0010);
      EXPECT_EQ(ega.cx, 0x7777);
    }
  }
}

// Bit 0 of the status ports (horizontal retrace) moves on every adapter, so a retrace wait
// always ends; bit 7 of 3BAh (vertical sync) moves only on a Hercules card.
TEST(Video, StatusPortsToggle) {
  for (pc::Adapter a : {pc::Adapter::Cga, pc::Adapter::Mda, pc::Adapter::Hercules}) {
    SCOPED_TRACE(int(a));
    BootWith(a);
    // Each read moves the bit, so two reads in a row must differ.
    uint8_t c1 = pc::InPort(0x3DA), c2 = pc::InPort(0x3DA);
    EXPECT_NE(c1 & 1, c2 & 1);
    uint8_t m1 = pc::InPort(0x3BA), m2 = pc::InPort(0x3BA);
    EXPECT_NE(m1 & 1, m2 & 1);
    // Compares two truth values: bit 7 must change on a Hercules and must stay still on the
    // others.
    EXPECT_EQ((m1 & 0x80) != (m2 & 0x80), a == pc::Adapter::Hercules);
  }
}

}  // namespace

namespace {

// The scroll services move a window's rows and blank what they leave; 0 lines blanks it all.
TEST(VideoScroll, WindowsMoveAndBlankInTheirAttribute) {
  struct Case {
    uint8_t service, lines;
    const char* rows;  // column 1 of rows 1-4 afterwards
  } cases[] = {
      {0x06, 1, "BCD "},
      {0x06, 0, "    "},
      {0x07, 2, "  AB"},
      {0x06, 9, "    "},
  };
  // Rows 0 to 3 start as A to D. Service 6 moves them up, so 1 line gives "BCD "; service 7 moves
  // them down, so 2 lines give "  AB". Nine lines exceed the four-row window and blank it all.
  for (const Case& c : cases) {
    pc::BootForTest();
    uint8_t* page = pc::video::Page();
    for (int row = 0; row < 4; ++row) page[row * 160] = uint8_t('A' + row);
    page[4 * 160] = 'E';
    pc::video::Regs r;
    r.ax = uint16_t(c.service << 8 | c.lines);
    // BH is the attribute for blanked cells; CX is the window's top left corner and DX its bottom
    // right, row 3, column 79.
    r.bx = 0x1E00;
    r.cx = 0x0000;
    r.dx = 0x0300 | 79;
    pc::video::Int10(r);
    std::string got;
    for (int row = 0; row < 4; ++row) got += char(page[row * 160]);
    EXPECT_EQ(got, c.rows) << int(c.service) << "/" << int(c.lines);
    EXPECT_EQ(page[4 * 160], 'E');  // outside the window
    // With 0 lines the first cell is certainly a blanked one; after scrolling up by 1 it holds the
    // moved B instead.
    if (c.lines == 0) {
      EXPECT_EQ(page[1], 0x1E);
    }
  }
}

}  // namespace
