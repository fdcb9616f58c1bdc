// The style codes, their style words and the Epson and LaserJet strings of a style word.
#include "qvt/printer/styles.h"

namespace qvt {

namespace {

// StyleWordOf splits a style code into a base style and at most one attribute, and packs both into
// one word: table value low, flag high. The string builders take that word apart again.
// StyleSequence sends the low byte to the Epson as it is, while LaserJetStyle looks it up in
// FontOf.
constexpr char kEsc = 27;
// A std::string, because adding a bare char to a literal would move the pointer instead of joining
// text.
const std::string kEscStr(1, kEsc);

// Symbol set, pitch and height, stroke weight and typeface of a master-select value.
struct LaserFont {
  SymbolSet symbols;
  const char *pitch, *weight, *typeface;
};
// Table values without a case share the default font: code 11 gives 33, which prints like 4.
LaserFont FontOf(int low_byte) {
  using enum SymbolSet;
  switch (low_byte) {
    case 0:
      return {kPc8, "(s10.00h12.0v", "(s0B", "(s3T"};
    case 1:
      return {kPc8, "(s10.00h12.0v", "(s3B", "(s3T"};
    case 5:
      return {kPc8, "(s12.00h10.0v", "(s3B", "(s3T"};
    case 8:
      return {kPc8, "(s16.67h8.5v", "(s0B", "(s0T"};
    case 16:
      return {kRoman8, "(s12.00h10.0v", "(s0B", "(s2T"};
    case 17:
      return {kRoman8, "(s12.00h10.0v", "(s3B", "(s2T"};
    case 20:
      return {kRoman8, "(s12.00h12.0v", "(s0B", "(s6T"};
    case 21:
      return {kRoman8, "(s12.00h12.0v", "(s3B", "(s6T"};
    case 24:
      return {kRoman8, "(s10.00h12.0v", "(s0B", "(s1T"};
    case 32:
      return {kRoman8, "(s10.00h12.0v", "(s3B", "(s1T"};
    default:
      return {kPc8, "(s12.00h10.0v", "(s0B", "(s3T"};  // 4 and every other
  }
}

}  // namespace

const std::array<int16_t, 20> StyleTable = {0,  1,  4,  5,  8,  16, 17, 20, 21, 24,
                                            32, 33, 36, 40, 49, 52, 56, -1, -1, -1};

int16_t StyleWordOf(int16_t code) {
  // Each category spans 17 codes from a multiple of 20: 0-16, 20-36, ... 80-96.
  if (code < 0 || code > 96 || code % 20 > 16) return -1;
  int16_t flags = 0;
  // Tested from the highest base down: each subtraction leaves 0-16, so no later test matches and
  // one flag at most is set.
  if (code >= 80) {
    code = int16_t(code - 80);
    flags = kStyleLandscape;
  }
  if (code >= 60) {
    code = int16_t(code - 60);
    flags |= kStyleItalicUnderlined;
  }
  if (code >= 40) {
    code = int16_t(code - 40);
    flags |= kStyleUnderlined;
  }
  if (code >= 20) {
    code = int16_t(code - 20);
    flags |= kStyleItalic;
  }
  // Code 45 leaves 5 with flag 2: 16 + 256 * 2 = 528.
  return int16_t(StyleTable[size_t(code)] + 256 * flags);
}

std::string StyleAttributes(int16_t word) {
  const int16_t flags = int16_t(word >> 8);
  // Each flag replaces what the one before it gave.
  std::string b;
  if (flags & kStyleItalicUnderlined) b = {kEsc, '4', kEsc, '-', 1};
  if (flags & kStyleUnderlined) b = {kEsc, '-', 1};
  if (flags & kStyleItalic) b = {kEsc, '4'};
  return b;
}

std::string StyleSequence(int16_t word) {
  // The braced list keeps a zero low byte, as for code 0, which a C string would end at.
  return std::string{kEsc, '!', char(word & 0xFF)} + StyleAttributes(word);
}

SymbolSet SymbolSetOf(int16_t word) {
  return FontOf(word & 0xFF).symbols;
}

std::string LaserJetStyle(int16_t word) {
  const int16_t flags = int16_t(word >> 8);
  const LaserFont font = FontOf(word & 0xFF);
  const char* symbols = font.symbols == SymbolSet::kRoman8 ? "(8U" : "(10U";
  const char* italic = flags & kStyleItalic ? "(s1S" : "(s0S";
  const bool underlined = flags & (kStyleItalicUnderlined | kStyleUnderlined);
  // Underline off is sent too, ending one that an earlier style mark began.
  return kEscStr + symbols + kEscStr + "(s0P" + kEscStr + font.pitch + kEscStr + italic + kEscStr +
         font.weight + kEscStr + font.typeface + kEscStr + (underlined ? "&d3D" : "&d@");
}

}  // namespace qvt
