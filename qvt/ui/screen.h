// Screen helpers over the console primitives.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// Writes the heading at row 3, column 7 in the message colours.
void SHOWHEAD(const std::string& text);
// Blanks rows top to bottom in the attribute through the BIOS.
void CLRROWS(int16_t top, int16_t bottom, int16_t attr);
// Writes text centred on the 80-column row.
void CENTRE(const std::string& text, int16_t row, int16_t attr);
// A double-line frame with a blank inside, all in the attribute. A title number other than 0
// also writes texts 12 and 14 on the top row and that text centred on it.
void PANEL(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t title, int16_t attr);
// 1 when the text cursor is visible, 0 when it is hidden.
int16_t CURSVIS();
// Sets the cursor's scan lines start to end through the BIOS (start 27h hides it).
void SetCursorShape(uint8_t start, uint8_t end);
// Shows the cursor with the program's shape (lines CursorScan - 1 to CursorScan) or hides it.
void ShowCursor(bool visible);
// Writes text n as lines split at "~", one row each from row, col on; an empty piece leaves
// its row as it is.
void ShowText(int16_t n, int16_t row, int16_t col, int16_t attr);

}  // namespace qvt
