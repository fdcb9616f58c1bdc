// The check value of CHECKER: a 16-bit value over the bytes of a file, one table look-up per
// byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace checker {

// Entry i is the CRC-16 entry of i (generator 0x1021, most significant bit first) with
// i x 256 xored in.
constexpr std::array<uint16_t, 256> MakeCheckTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    table[i] = uint16_t((crc ^ (i << 8)) & 0xFFFF);
  }
  return table;
}
inline constexpr std::array<uint16_t, 256> CheckTable = MakeCheckTable();

// The value after adding count bytes to value (0 before the first byte).
uint16_t UpdateCheckValue(uint16_t value, const uint8_t* bytes, size_t count);

// The value as exactly four upper-case hexadecimal digits.
std::string CheckValueText(uint16_t value);

}  // namespace checker
