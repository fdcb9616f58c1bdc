// Screen helpers over the console primitives.
#pragma once

#include <cstdint>

namespace qvt {

// 1 when the text cursor is visible, 0 when it is hidden.
int16_t CURSVIS();
// Shows the cursor with the program's shape (lines CursorScan - 1 to CursorScan) or hides it.
void ShowCursor(bool visible);
// Blanks rows top to bottom in the attribute through the BIOS.
void CLRROWS(int16_t top, int16_t bottom, int16_t attr);

}  // namespace qvt
