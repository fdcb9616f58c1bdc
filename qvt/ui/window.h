// Pop-up windows, nested up to five deep; closing one puts back what it covered.
#pragma once

#include <cstdint>

namespace qvt {

// top > 0 opens a window (fill attribute, frame style of DrawFrame or 0, frame attribute);
// top <= 0 closes the top one.
void WINDOW(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t fill,
            int16_t style, int16_t frame_attr);
void CLOSEWIN();
// Forgets every window: for a fresh program.
void ResetWindows();

}  // namespace qvt
