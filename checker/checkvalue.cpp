#include "checker/checkvalue.h"

namespace checker {

uint16_t UpdateCheckValue(uint16_t value, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The index comes from the value taken as signed and divided by 256 towards zero, not
    // from a plain shift: from 8000h up, a non-zero low byte adds one to the high byte.
    // Biasing a negative value by 255 before the shift gives that quotient without a branch.
    uint16_t biased = int16_t(value) < 0 ? uint16_t(value + 255) : value;
    value = uint16_t((value << 8) ^ CheckTable[uint8_t(biased >> 8) ^ bytes[i]]);
  }
  return value;
}

std::string CheckValueText(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[size_t(i)] = kDigits[value & 15];
  return text;
}

}  // namespace checker
