// Print styles: the style code users type (0-96) and the style word the printer is driven
// with, and the Epson and LaserJet strings that switch a printer to a style word.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qvt {

// Style word flags (its high byte): 1 italic and underlined, 2 underlined, 4 italic,
// 8 landscape (LaserJet only). The low byte is the value of Epson's master select.
constexpr int16_t kStyleItalicUnderlined = 1, kStyleUnderlined = 2, kStyleItalic = 4,
                  kStyleLandscape = 8;

// The master-select value of each base style 0-16; entries 17-19 are never reached.
extern const std::array<int16_t, 20> StyleTable;

// The style word of a style code, or -1 when the code is none of 0-16, 20-36, 40-56, 60-76
// and 80-96.
int16_t StyleWordOf(int16_t code);
// ESC "!" and the low byte, then the attribute string of the high byte (empty without flags).
std::string StyleSequence(int16_t word);
// The attribute part alone: the highest of flags 4, 2 and 1 that is set wins.
std::string StyleAttributes(int16_t word);

// The LaserJet's symbol sets: PC-8 holds code page 437, Roman-8 HP's own characters.
enum class SymbolSet { kPc8, kRoman8 };
// The symbol set the LaserJet font of a style word selects (by its low byte).
SymbolSet SymbolSetOf(int16_t word);
// The LaserJet font and underline of a style word: symbol set, fixed spacing, pitch and
// height, italic (flag 4), stroke weight and typeface, then underline on (flag 1 or 2) or off.
// The page's orientation is not in it.
std::string LaserJetStyle(int16_t word);

}  // namespace qvt
