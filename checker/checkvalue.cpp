// CHECKER's check value: the 16-bit value over a file's bytes and its look-up table.
#include "checker/checkvalue.h"

namespace checker {

namespace {

// CheckTable with the signed division of the next step folded in. After the step through
// entry i the value is (low << 8) ^ CheckTable[i]: its low byte is the entry's low byte, zero
// only for i = 0, and it is negative when bit 7 of the old low byte differs from bit 7 of the
// entry's high byte. Divided by 256 towards zero, a negative value with a non-zero low byte
// gives its high byte plus one; carry[bit 7 of the old low byte] is that one.
struct FoldedEntry {
  uint8_t high;
  uint8_t carry[2];
  uint8_t low;
};

constexpr std::array<FoldedEntry, 256> MakeFoldedTable() {
  std::array<FoldedEntry, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned high = CheckTable[i] >> 8, sign = high >> 7, nonzero = i != 0;
    table[i] = {uint8_t(high),
                {uint8_t(nonzero & sign), uint8_t(nonzero & (sign ^ 1))},
                uint8_t(CheckTable[i] & 0xFF)};
  }
  return table;
}
constexpr std::array<FoldedEntry, 256> kFolded = MakeFoldedTable();

}  // namespace

uint16_t UpdateCheckValue(uint16_t value, const uint8_t* bytes, size_t count) {
  // The value is carried as its two bytes plus the low byte of value / 256 (signed, towards
  // zero), which is what the next byte is xored with: one look-up per byte and no division
  // on the chain from one byte to the next.
  uint8_t high = uint8_t(value >> 8), low = uint8_t(value);
  uint8_t quotient = uint8_t(int16_t(value) / 256);
  for (size_t i = 0; i < count; ++i) {
    const FoldedEntry& entry = kFolded[uint8_t(quotient ^ bytes[i])];
    high = uint8_t(low ^ entry.high);
    quotient = uint8_t(high + entry.carry[low >> 7]);
    low = entry.low;
  }
  return uint16_t(high << 8 | low);
}

std::string CheckValueText(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[size_t(i)] = kDigits[value & 15];
  return text;
}

}  // namespace checker
