// The console TTY: text written at the cursor in the console colours, with wrap and scroll.
#include "platform/tty.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/video.h"

namespace pc::tty {

namespace {

constexpr int kRowBytes = video::kColumns * 2;

uint8_t g_attribute = 0x07;

void BlankRow(int row) {
  uint8_t* cell = video::Page() + row * kRowBytes;
  for (int i = 0; i < kRowBytes; i += 2) {
    cell[i] = ' ';
    cell[i + 1] = g_attribute;
  }
}

void ScrollUp() {
  uint8_t* page = video::Page();
  std::memmove(page, page + kRowBytes, video::kPageBytes - kRowBytes);
  BlankRow(video::kRows - 1);
}

// Moves down one row, scrolling the page when the cursor is on the last one.
void LineFeed(int& row) {
  if (row == video::kRows - 1)
    ScrollUp();
  else
    ++row;
}

}  // namespace

void SetAttribute(uint8_t attribute) {
  g_attribute = attribute;
}
uint8_t Attribute() {
  return g_attribute;
}

void PutChar(uint8_t ch) {
  video::Cursor c = video::GetCursor();
  int row = c.row, col = c.col;
  switch (ch) {
    case '\r':
      col = 0;
      break;
    case '\n':
      LineFeed(row);
      break;
    case '\b':
      if (col > 0) --col;
      break;
    case '\a':
      CurrentBackend().Bell();
      break;
    case '\t':
      do PutChar(' ');
      while (video::GetCursor().col % 8 != 0);
      return;
    default: {
      uint8_t* cell = video::Page() + row * kRowBytes + col * 2;
      cell[0] = ch;
      cell[1] = g_attribute;
      if (++col == video::kColumns) {
        col = 0;
        LineFeed(row);
      }
    }
  }
  video::SetCursorPosition(row, col);
}

void Write(std::string_view text) {
  for (char ch : text) PutChar(uint8_t(ch));
}

void ClearScreen() {
  for (int row = 0; row < video::kRows; ++row) BlankRow(row);
  video::SetCursorPosition(0, 0);
}

void Reset() {
  g_attribute = 0x07;
}

}  // namespace pc::tty
