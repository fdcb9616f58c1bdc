// The style codes, their style words and the Epson strings of a style word.
#include "qvt/printer/styles.h"

namespace qvt {

namespace {
constexpr char kEsc = 27;
}  // namespace

const std::array<int16_t, 20> StyleTable = {0,  1,  4,  5,  8,  16, 17, 20, 21, 24,
                                            32, 33, 36, 40, 49, 52, 56, -1, -1, -1};

int16_t StyleWordOf(int16_t code) {
  // Each category spans 17 codes from a multiple of 20: 0-16, 20-36, ... 80-96.
  if (code < 0 || code > 96 || code % 20 > 16) return -1;
  int16_t flags = 0;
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
  return std::string{kEsc, '!', char(word & 0xFF)} + StyleAttributes(word);
}

}  // namespace qvt
