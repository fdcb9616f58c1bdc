// SHOWHEAD, CLRROWS, CENTRE, PANEL, the cursor, and ShowText over the console primitives.
#include "qvt/ui/screen.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "console/screen.h"
#include "console/strings.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

// A row of the panel: its first character, the inner width of the middle one, its last.
std::string PanelRow(uint8_t first, uint8_t middle, uint8_t last, int width) {
  return char(first) + std::string(size_t(std::max(0, width)), char(middle)) + char(last);
}

// Entry n of UiText; a number outside the texts raises 9 and gives nothing to write.
std::string TextNumber(int16_t n) {
  if (n >= 0 && size_t(n) < UiText.size()) return UiText[size_t(n)];
  pc::RaiseError(pc::kErrSubscript);
  return {};
}

}  // namespace

void SHOWHEAD(const std::string& text) {
  console::PutText(text, 3, 7, console::ColourAttr(MsgFore, MsgBack));
}

void CLRROWS(int16_t top, int16_t bottom, int16_t attr) {
  // Service 06h, scroll up with a count of 0: the window is blanked in the attribute.
  pc::video::Regs r;
  r.ax = 0x0600;
  r.bx = uint16_t((attr & 0xFF) << 8);
  r.cx = uint16_t((top - 1) << 8);
  r.dx = uint16_t((bottom - 1) << 8 | 79);
  pc::video::Int10(r);
}

void CENTRE(const std::string& text, int16_t row, int16_t attr) {
  console::PutText(text, row, int16_t(40 - int(text.size()) / 2), attr);
}

void PANEL(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t title, int16_t attr) {
  int width = right - left - 1;
  console::PutText(PanelRow(200, 205, 188, width), bottom, left, attr);
  for (int16_t row = int16_t(top + 1); row < bottom; ++row)
    console::PutText(PanelRow(186, ' ', 186, width), row, left, attr);
  console::PutText(PanelRow(201, 205, 187, width), top, left, attr);
  if (title == 0) return;
  // The title is centred on the screen, not on the panel: every titled panel spans it.
  console::PutText(TextNumber(12), top, 5, attr);
  console::PutText(TextNumber(14), top, 66, attr);
  CENTRE(TextNumber(title), top, attr);
}

int16_t CURSVIS() {
  // Hiding the cursor leaves start line 27h in the BIOS data area.
  return pc::mem::PeekByte(0x40, 0x61) == 0x27 ? 0 : 1;
}

void SetCursorShape(uint8_t start, uint8_t end) {
  pc::video::Regs r;
  r.ax = 0x0100;
  r.cx = uint16_t(start << 8 | end);
  pc::video::Int10(r);
}

void ShowCursor(bool visible) {
  if (visible)
    SetCursorShape(uint8_t(CursorScan - 1), uint8_t(CursorScan));
  else
    SetCursorShape(0x27, 0x07);
}

void ShowText(int16_t n, int16_t row, int16_t col, int16_t attr) {
  const std::string& text = UiText[size_t(n)];
  int16_t position = 1;
  for (int16_t line = row;; ++line) {
    std::string piece = console::NextToken(position, text, "~");
    if (!piece.empty()) console::PutText(piece, line, col, attr);
    if (size_t(position) > text.size()) return;
  }
}

}  // namespace qvt
