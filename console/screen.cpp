// The screen primitives: text, blanks, frames and colours in the video page, and the adapter's
// kind.
#include "console/screen.h"

#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/video.h"

namespace console {

namespace {

// Detected once, on the first call of AdapterType or of any screen primitive.
struct VideoState {
  int16_t adapter = 0;
  uint16_t segment = 0;
  uint16_t retrace_port = 0;
};
VideoState g_video;

constexpr int kKeep = -1;  // a cell part that a write leaves as it is

uint16_t ActiveSegment() {
  if (g_video.segment == 0) AdapterType();
  return g_video.segment;
}

// The program always runs with 80 columns, but the page layout is the BIOS's to say.
int Columns() {
  pc::video::Regs r;
  r.ax = 0x0F00;
  pc::video::Int10(r);
  return r.ax >> 8;
}

struct Layout {
  uint16_t segment;
  int columns;
  uint16_t Offset(int row, int col) const {
    return uint16_t((row - 1) * columns * 2 + (col - 1) * 2);
  }
};

Layout CurrentLayout() {
  return {ActiveSegment(), Columns()};
}

int AttrOrKeep(int16_t attr) {
  uint8_t a = uint8_t(attr);
  return a == 255 ? kKeep : a;
}

// On the CGA a write while the adapter fetches the cell shows as snow: wait for the start of a
// horizontal retrace first. Interrupts would be off for the write; nothing interrupts the
// emulated PC between two of its instructions.
void WaitForRetrace() {
  uint16_t port = g_video.retrace_port;
  if (port == 0) return;
  while (pc::InPort(port) & 1) {
  }
  while (!(pc::InPort(port) & 1)) {
  }
}

void WriteCell(const Layout& at, uint16_t off, int ch, int attr) {
  WaitForRetrace();
  if (ch != kKeep) pc::mem::PokeByte(at.segment, off, uint8_t(ch));
  if (attr != kKeep) pc::mem::PokeByte(at.segment, uint16_t(off + 1), uint8_t(attr));
}

void FillRect(int16_t top, int16_t left, int16_t bottom, int16_t right, int ch, int attr) {
  Layout at = CurrentLayout();
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) WriteCell(at, at.Offset(row, col), ch, attr);
}

// The top or bottom row of a frame: a corner, the horizontal line, a corner.
void FrameLine(const Layout& at, int row, int left, int right, int first, int line, int last,
               int attr) {
  WriteCell(at, at.Offset(row, left), first, attr);
  for (int col = left + 1; col < right; ++col) WriteCell(at, at.Offset(row, col), line, attr);
  WriteCell(at, at.Offset(row, right), last, attr);
}

struct FrameSet {
  uint8_t horizontal, vertical, top_left, top_right, bottom_left, bottom_right;
};

FrameSet FrameStyle(int16_t style) {
  switch (uint8_t(style)) {
    case 1:
      return {196, 179, 218, 191, 192, 217};
    case 2:
      return {205, 186, 201, 187, 200, 188};
    case 3:
      return {205, 179, 213, 184, 212, 190};
    case 4:
      return {196, 186, 214, 183, 211, 189};
    default: {
      uint8_t v = uint8_t(style);
      return {v, v, v, v, v, v};
    }
  }
}

// Copies the rectangle's cells between the screen and the buffer at seg:off.
void CopyRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t seg, uint16_t off,
              bool to_buffer) {
  Layout at = CurrentLayout();
  uint32_t buffer = pc::mem::Linear(seg, off);
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col, buffer += 2) {
      uint16_t cell = at.Offset(row, col);
      if (to_buffer) {
        pc::mem::WriteLinear(buffer, pc::mem::PeekByte(at.segment, cell));
        pc::mem::WriteLinear(buffer + 1, pc::mem::PeekByte(at.segment, uint16_t(cell + 1)));
      } else {
        WriteCell(at, cell, pc::mem::ReadLinear(buffer), pc::mem::ReadLinear(buffer + 1));
      }
    }
  }
}

bool MonochromePort() {
  return pc::mem::PeekByte(0x40, 0x63) == 0xB4;
}

// Hercules cards show vertical sync in bit 7 of the status port; on a plain monochrome
// adapter that bit never moves.
bool HerculesSyncMoves() {
  uint8_t first = pc::InPort(0x3BA) & 0x80;
  for (int i = 0; i < 32768; ++i)
    if ((pc::InPort(0x3BA) & 0x80) != first) return true;
  return false;
}

// Service 1Ah function 00h; false when the BIOS does not know it.
bool ReadDisplayCombination(uint8_t& active) {
  pc::video::Regs r;
  r.ax = 0x1A00;
  pc::video::Int10(r);
  active = uint8_t(r.bx);
  return uint8_t(r.ax) == 0x1A;
}

int16_t Detect() {
  bool mono = MonochromePort();
  g_video.segment = mono ? 0xB000 : 0xB800;
  if (mono && HerculesSyncMoves()) return 2;

  uint8_t display = 0;
  if (ReadDisplayCombination(display)) {
    if (display == 7) return mono ? 6 : 11;
    if (display == 8) return mono ? 6 : 7;
  }

  pc::video::Regs r;
  r.ax = 0x1200;
  r.bx = 0x0010;
  pc::video::Int10(r);
  if (uint8_t(r.bx) != 0x10) {  // an EGA BIOS answered
    bool colour_mode = (r.bx >> 8) == 0;
    if ((r.cx & 6) != 6) return colour_mode ? 5 : 4;
    if (colour_mode) return 10;
  }

  if (mono) return 1;
  if (!ReadDisplayCombination(display)) {
    g_video.retrace_port = 0x3DA;
    return 3;
  }
  return display == 0x0B ? 8 : 9;
}

}  // namespace

void PutText(const std::string& text, int16_t row, int16_t col, int16_t attr) {
  Layout at = CurrentLayout();
  uint16_t off = at.Offset(row, col);
  for (char ch : text) {
    WriteCell(at, off, uint8_t(ch), AttrOrKeep(attr));
    off = uint16_t(off + 2);
  }
}

void BlankRect(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attr) {
  FillRect(top, left, bottom, right, ' ', AttrOrKeep(attr));
}

void RecolourRect(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attr) {
  FillRect(top, left, bottom, right, kKeep, uint8_t(attr));
}

void DrawFrame(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t style,
               int16_t attr) {
  Layout at = CurrentLayout();
  FrameSet f = FrameStyle(style);
  int a = AttrOrKeep(attr);
  FrameLine(at, top, left, right, f.top_left, f.horizontal, f.top_right, a);
  for (int row = top + 1; row < bottom; ++row) {
    WriteCell(at, at.Offset(row, left), f.vertical, a);
    WriteCell(at, at.Offset(row, right), f.vertical, a);
  }
  FrameLine(at, bottom, left, right, f.bottom_left, f.horizontal, f.bottom_right, a);
}

void SaveRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t seg,
              uint16_t off) {
  CopyRect(top, left, bottom, right, seg, off, true);
}

void RestoreRect(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t seg,
                 uint16_t off) {
  CopyRect(top, left, bottom, right, seg, off, false);
}

int16_t ColourAttr(int16_t fore, int16_t back) {
  return int16_t((fore & 15) + 16 * (back & 7) + ((fore & 16) ? 128 : 0));
}

int16_t AdapterType() {
  if (g_video.adapter == 0) g_video.adapter = Detect();
  return g_video.adapter;
}

uint16_t VideoSegment() {
  return ActiveSegment();
}
uint16_t RetracePort() {
  AdapterType();
  return g_video.retrace_port;
}

void ResetScreenState() {
  g_video = {};
}

}  // namespace console
