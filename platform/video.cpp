// Text-mode video: the page in video memory, the cursor and the BIOS video services.
#include "platform/video.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/tty.h"

namespace pc::video {

namespace {

constexpr uint16_t kBda = 0x40;
constexpr uint16_t kMode = 0x49, kColumnsWord = 0x4A, kPageSize = 0x4C, kCursorPos = 0x50,
                   kCursorEnd = 0x60, kCursorStart = 0x61, kActivePage = 0x62, kCrtPort = 0x63;

// What each kind of adapter answers: the port its CRT controller sits at, whether the status
// port shows the Hercules vertical-sync bit, the display code of service 1Ah (0: the service is
// not there) and the answer to service 12h BL=10h (absent on adapters without EGA BIOS).
struct Traits {
  bool mono_port;
  bool hercules;
  uint8_t display_code;
  bool ega_info;
  uint8_t ega_mono;      // BH of the EGA information: 1 monochrome, 0 colour
  uint8_t ega_switches;  // CL: the adapter's switch settings
};

Traits TraitsOf(Adapter a) {
  switch (a) {
    case Adapter::Mda:
      return {true, false, 0, false, 0, 0};
    case Adapter::Hercules:
      return {true, true, 0, false, 0, 0};
    case Adapter::Cga:
      return {false, false, 0, false, 0, 0};
    case Adapter::EgaMono:
      return {true, false, 0, true, 1, 0x0B};
    case Adapter::EgaColour:
      return {false, false, 0, true, 0, 0x09};
    case Adapter::VgaMono:
      return {true, false, 0x07, true, 1, 0x0B};
    case Adapter::VgaColour:
      return {false, false, 0x08, true, 0, 0x09};
    case Adapter::McgaMono:
      return {false, false, 0x0B, false, 0, 0};
    case Adapter::McgaColour:
      return {false, false, 0x0C, false, 0, 0};
    case Adapter::EgaSwitch6:
      return {false, false, 0, true, 0, 0x06};
    case Adapter::VgaMonoOnColour:
      return {false, false, 0x07, true, 0, 0x09};
  }
  return {false, false, 0, false, 0, 0};
}

Traits Current() {
  return TraitsOf(Machine().adapter);
}

// Every read of a status port sees the next half of a retrace, so that a program waiting for
// either edge never waits long.
unsigned g_status_reads = 0;

uint8_t ColourStatus() {
  return uint8_t(++g_status_reads & 1);
}
uint8_t MonoStatus() {
  uint8_t retrace = uint8_t(++g_status_reads & 1);
  return Current().hercules ? uint8_t(retrace | retrace << 7) : retrace;
}

uint8_t Lo(uint16_t w) {
  return uint8_t(w);
}
uint8_t Hi(uint16_t w) {
  return uint8_t(w >> 8);
}
uint16_t Word(uint8_t hi, uint8_t lo) {
  return uint16_t(hi << 8 | lo);
}
void SetLo(uint16_t& w, uint8_t v) {
  w = Word(Hi(w), v);
}
void SetHi(uint16_t& w, uint8_t v) {
  w = Word(v, Lo(w));
}

uint8_t* CellAtCursor() {
  Cursor c = GetCursor();
  return Page() + (c.row * kColumns + c.col) * 2;
}

void WriteCharAttr(uint8_t ch, uint8_t attr, uint16_t count) {
  uint8_t* cell = CellAtCursor();
  uint8_t* end = Page() + kPageBytes;
  for (; count > 0 && cell < end; --count, cell += 2) {
    cell[0] = ch;
    cell[1] = attr;
  }
}

// Services 06h and 07h: the window moves up or down by lines (0: blanked whole), the rows it
// leaves are blanked in the attribute.
void ScrollWindow(Regs& r, bool up) {
  int top = Hi(r.cx), left = Lo(r.cx);
  int bottom = std::min<int>(Hi(r.dx), kRows - 1), right = std::min<int>(Lo(r.dx), kColumns - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1, lines = Lo(r.ax);
  if (lines == 0 || lines > height) lines = height;
  uint8_t* page = Page();
  auto cell = [&](int row, int col) { return page + 2 * (row * kColumns + col); };
  for (int i = 0; i < height; ++i) {
    int row = up ? top + i : bottom - i;
    int from = up ? row + lines : row - lines;
    for (int col = left; col <= right; ++col) {
      uint8_t* to = cell(row, col);
      if (i < height - lines) {
        to[0] = cell(from, col)[0];
        to[1] = cell(from, col)[1];
      } else {
        to[0] = ' ';
        to[1] = Hi(r.bx);
      }
    }
  }
}

void EgaInformation(Regs& r) {
  Traits t = Current();
  if (Lo(r.bx) != 0x10 || !t.ega_info) return;  // no EGA BIOS: BL stays as it was
  r.bx = Word(t.ega_mono, 0x03);                // BL 3: 256 KB on the adapter
  r.cx = Word(0, t.ega_switches);
}

void DisplayCombination(Regs& r) {
  uint8_t code = Current().display_code;
  if (code == 0) return;  // no such service: AL stays 0
  if (Lo(r.ax) == 0x00) r.bx = Word(0, code);
  SetLo(r.ax, 0x1A);
}

}  // namespace

uint16_t Segment() {
  return Current().mono_port ? 0xB000 : 0xB800;
}
uint8_t* Page() {
  return mem::Ptr(mem::Linear(Segment(), 0), kPageBytes);
}

Cursor GetCursor() {
  Cursor c;
  c.col = mem::PeekByte(kBda, kCursorPos);
  c.row = mem::PeekByte(kBda, kCursorPos + 1);
  c.end = mem::PeekByte(kBda, kCursorEnd);
  c.start = mem::PeekByte(kBda, kCursorStart);
  return c;
}

void SetCursorPosition(int row, int col) {
  mem::PokeByte(kBda, kCursorPos, uint8_t(std::clamp(col, 0, kColumns - 1)));
  mem::PokeByte(kBda, kCursorPos + 1, uint8_t(std::clamp(row, 0, kRows - 1)));
}

void Int10(Regs& r) {
  switch (Hi(r.ax)) {
    case 0x01:
      mem::PokeByte(kBda, kCursorStart, Hi(r.cx));
      mem::PokeByte(kBda, kCursorEnd, Lo(r.cx));
      break;
    case 0x02:  // this PC shows page 0 only; the other pages' cursors go nowhere
      if (Hi(r.bx) == 0) SetCursorPosition(Hi(r.dx), Lo(r.dx));
      break;
    case 0x03: {
      Cursor c = GetCursor();
      r.dx = Word(uint8_t(c.row), uint8_t(c.col));
      r.cx = Word(c.start, c.end);
      break;
    }
    case 0x06:
    case 0x07:
      ScrollWindow(r, Hi(r.ax) == 0x06);
      break;
    case 0x08: {
      uint8_t* cell = CellAtCursor();
      r.ax = Word(cell[1], cell[0]);
      break;
    }
    case 0x09:
      WriteCharAttr(Lo(r.ax), Lo(r.bx), r.cx);
      break;
    case 0x0E:
      tty::PutChar(Lo(r.ax));
      break;
    case 0x0F:
      r.ax = Word(uint8_t(mem::PeekWord(kBda, kColumnsWord)), mem::PeekByte(kBda, kMode));
      SetHi(r.bx, mem::PeekByte(kBda, kActivePage));
      break;
    case 0x12:
      EgaInformation(r);
      break;
    case 0x1A:
      DisplayCombination(r);
      break;
    default:
      break;
  }
}

void Reset() {
  Traits t = Current();
  mem::PokeByte(kBda, kMode, t.mono_port ? 7 : 3);
  mem::PokeWord(kBda, kColumnsWord, kColumns);
  mem::PokeWord(kBda, kPageSize, 0x1000);
  for (int page = 0; page < 8; ++page) mem::PokeWord(kBda, uint16_t(kCursorPos + 2 * page), 0);
  mem::PokeByte(kBda, kCursorStart, t.mono_port ? 11 : 6);
  mem::PokeByte(kBda, kCursorEnd, t.mono_port ? 12 : 7);
  mem::PokeByte(kBda, kActivePage, 0);
  mem::PokeWord(kBda, kCrtPort, t.mono_port ? 0x3B4 : 0x3D4);

  uint8_t* page = Page();
  for (int i = 0; i < kPageBytes; i += 2) {
    page[i] = ' ';
    page[i + 1] = 0x07;
  }

  g_status_reads = 0;
  ClaimPort(0x3DA, ColourStatus, nullptr);
  ClaimPort(0x3BA, MonoStatus, nullptr);
  tty::Reset();
}

}  // namespace pc::video
