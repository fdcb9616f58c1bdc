// CHECKER's check value: the 16-bit value over a file's bytes and its look-up table.
#include "checker/checkvalue.h"

#include <bit>

namespace checker {

namespace {

// CheckTable with the signed division of the next step folded in. After the step through
// entry i the value is (low << 8) ^ CheckTable[i]: its low byte is the entry's low byte, zero
// only for i = 0, and it is negative when bit 7 of the old low byte differs from bit 7 of the
// entry's high byte. Divided by 256 towards zero, a negative value with a non-zero low byte
// gives its high byte plus one: the step's carry. So there are two tables, one for each bit 7
// of the old low byte, and each step already knows which one the next step uses.
//
// From one byte to the next the chain is only the xor with the old low byte, the carry, the
// xor with the byte and the look-up. To keep every other operation off it, the quotient is
// carried as the address of the next step's entry before the byte: that table's address
// plus the quotient times the size of a step (the quotient is at most 256, the carry
// unwrapped, and xored with a byte at most 511: the second 256 entries repeat the first).
// The tables are aligned so far that xoring the byte into that address is xoring it into the
// index, and the high and low bytes are kept scaled by the size of a step as well.
struct Step {
  uintptr_t next;  // the next step's table plus this step's carry, scaled
  uint16_t high;   // CheckTable[i] >> 8, scaled
  uint16_t low;    // CheckTable[i] & 255, scaled
};
constexpr unsigned kScale = sizeof(Step), kShift = std::countr_zero(kScale);
static_assert(std::has_single_bit(kScale));

struct alignas(2 * 512 * kScale) Steps {
  std::array<std::array<Step, 512>, 2> table;  // by bit 7 of the old low byte
};

// Filled at the first use: the entries hold addresses, known only when the program runs.
const Steps& TheSteps() {
  static Steps steps;
  static const bool filled = [] {
    auto address = [](unsigned old_low_sign) {
      return reinterpret_cast<uintptr_t>(steps.table[old_low_sign].data());
    };
    for (unsigned sign = 0; sign < 2; ++sign)
      for (unsigned i = 0; i < 512; ++i) {
        unsigned entry = CheckTable[i & 255], high = entry >> 8, low = entry & 255;
        unsigned carry = ((high >> 7) ^ sign) & ((i & 255) != 0);
        steps.table[sign][i] = {address(low >> 7) + carry * kScale, uint16_t(high * kScale),
                                uint16_t(low * kScale)};
      }
    return true;
  }();
  (void)filled;
  return steps;
}

}  // namespace

uint16_t UpdateCheckValue(uint16_t value, const uint8_t* bytes, size_t count) {
  const Steps& steps = TheSteps();
  unsigned quotient = uint8_t(int16_t(value) / 256);
  uintptr_t next =
      reinterpret_cast<uintptr_t>(steps.table[(value >> 7) & 1].data()) + quotient * kScale;
  uintptr_t high = uintptr_t(value >> 8) * kScale, low = uintptr_t(value & 255) * kScale;
  for (size_t i = 0; i < count; ++i) {
    const Step& step = *reinterpret_cast<const Step*>(next ^ (uintptr_t(bytes[i]) << kShift));
    high = low ^ step.high;
    next = high + step.next;
    low = step.low;
  }
  return uint16_t((high >> kShift) << 8 | low >> kShift);
}

std::string CheckValueText(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[size_t(i)] = kDigits[value & 15];
  return text;
}

}  // namespace checker
