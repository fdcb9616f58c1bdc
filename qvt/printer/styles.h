// Print styles: the style code users type (0-96) and the style word the printer is driven
// with.
#pragma once

#include <array>
#include <cstdint>

namespace qvt {

// The master-select value of each base style 0-16; entries 17-19 are never reached.
extern const std::array<int16_t, 20> StyleTable;

// The style word of a style code, or -1 when the code is none of 0-16, 20-36, 40-56, 60-76
// and 80-96. Its low byte is the value of Epson's master select, its high byte the flags
// 1 italic and underlined, 2 underlined, 4 italic, 8 landscape (LaserJet only).
int16_t StyleWordOf(int16_t code);

}  // namespace qvt
