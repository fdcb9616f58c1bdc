// Text-mode video: the 80 x 25 page in video memory, the cursor, and the BIOS video services.
#pragma once

#include <cstdint>

namespace pc::video {

constexpr int kColumns = 80, kRows = 25;
constexpr int kPageBytes = kColumns * kRows * 2;

// B800h, or B000h on a monochrome profile.
uint16_t Segment();
// Page 0: kPageBytes bytes, character byte then attribute byte, row by row.
uint8_t* Page();

struct Cursor {
  int row = 0, col = 0;        // 0-based, as the BIOS keeps them
  uint8_t start = 6, end = 7;  // scan lines; start bit 5 set hides the cursor
  bool visible() const { return (start & 0x20) == 0 && start <= end; }
};
Cursor GetCursor();
// Moves the cursor of page 0 (0-based row and column), as service 02h does.
void SetCursorPosition(int row, int col);

// BIOS video service (interrupt 10h): the registers in and out.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
void Int10(Regs& r);

// Video state from the profile: mode, columns, CRT controller port and cursor in the BIOS data
// area, a blank page, the status ports; the console TTY back to its start-up colours.
void Reset();

}  // namespace pc::video
