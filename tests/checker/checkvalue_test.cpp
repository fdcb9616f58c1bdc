// CHECKER's check value: its table, known files, and every value and byte against the division.
#include "checker/checkvalue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

uint16_t ValueOf(const std::string& bytes) {
  return checker::UpdateCheckValue(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The update as it reads on paper: the high byte from a signed division by 256.
uint16_t UpdateByDivision(uint16_t v, uint8_t d) {
  int h = (int16_t(v) / 256) & 255;
  return uint16_t((v << 8) ^ checker::CheckTable[size_t(h ^ d)]);
}

TEST(CheckTable, KnownEntries) {
  const uint16_t first[] = {0x0000, 0x1121, 0x2242, 0x3363, 0x4484,
                            0x55A5, 0x66C6, 0x77E7, 0x8908, 0x9829};
  for (size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(checker::CheckTable[i], first[i]) << i;
  EXPECT_EQ(checker::CheckTable[16], 0x0231);
  EXPECT_EQ(checker::CheckTable[255], 0xE1F0);
}

TEST(CheckValue, KnownFiles) {
  EXPECT_EQ(ValueOf(""), 0x0000);
  EXPECT_EQ(ValueOf("abc"), 0x3EB5);
  EXPECT_EQ(ValueOf("a"), 0x1D87);
  EXPECT_EQ(ValueOf("123456789"), 0x4639);
}

TEST(CheckValue, HighByteComesFromSignedDivisionNotAShift) {
  uint16_t shifted = 0;
  for (char c : std::string("123456789"))
    shifted = uint16_t((shifted << 8) ^ checker::CheckTable[(shifted >> 8) ^ uint8_t(c)]);
  EXPECT_EQ(shifted, 0x501D);  // what a plain shift gives, and why it must not be used
  // FF01h is -255: divided by 256 towards zero that is 0, so byte 0 takes entry 0, not FFh.
  const uint8_t zero = 0;
  EXPECT_EQ(checker::UpdateCheckValue(0xFF01, &zero, 1), 0x0100);
}

TEST(CheckValue, EveryValueAndByteMatchTheDivision) {
  const uint8_t bytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
  for (uint32_t v = 0; v <= 0xFFFF; ++v)
    for (uint8_t d : bytes)
      ASSERT_EQ(checker::UpdateCheckValue(uint16_t(v), &d, 1), UpdateByDivision(uint16_t(v), d))
          << std::hex << v << " " << int(d);
}

TEST(CheckValue, LongRunsMatchTheDivision) {
  std::vector<uint8_t> bytes(100000);
  uint32_t seed = 7;
  for (uint8_t& byte : bytes) byte = uint8_t((seed = seed * 1103515245 + 12345) >> 23);
  for (size_t i = 5000; i < 5300; ++i) bytes[i] = 0;  // long runs through entry 0
  uint16_t expected = 0x8001;
  for (uint8_t d : bytes) expected = UpdateByDivision(expected, d);
  EXPECT_EQ(checker::UpdateCheckValue(0x8001, bytes.data(), bytes.size()), expected);
  // Chunk by chunk, as the file pass adds them, gives the same value.
  uint16_t chunked = 0x8001;
  for (size_t at = 0; at < bytes.size(); at += 16384)
    chunked = checker::UpdateCheckValue(chunked, bytes.data() + at,
                                        std::min<size_t>(16384, bytes.size() - at));
  EXPECT_EQ(chunked, expected);
}

TEST(CheckValue, TextIsFourUpperCaseDigits) {
  EXPECT_EQ(checker::CheckValueText(0), "0000");
  EXPECT_EQ(checker::CheckValueText(0xABC), "0ABC");
  EXPECT_EQ(checker::CheckValueText(0xFFFF), "FFFF");
}

}  // namespace
