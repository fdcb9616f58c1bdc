// Code page 437 and Unicode: every code has its own printable glyph, and typed characters
// find their way back to the code.
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace {

using pc::cp437::FromUnicode;
using pc::cp437::ToUnicode;
using pc::cp437::Utf8;

// Checks code page 437 in both directions: code to glyph, glyph back to code, and the UTF-8 text
// of each glyph. DecodeUtf8 takes one character of one to three bytes, enough up to U+FFFF. Other
// lengths or lead bytes give 0xFFFFFFFF, which is no Unicode character, so a malformed string
// fails the comparison with the glyph.
char32_t DecodeUtf8(const std::string& s) {
  auto b = [&](size_t i) { return char32_t(uint8_t(s[i])); };
  if (s.size() == 1 && b(0) < 0x80) return b(0);
  if (s.size() == 2 && (b(0) & 0xE0) == 0xC0) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (s.size() == 3 && (b(0) & 0xF0) == 0xE0)
    return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return 0xFFFFFFFF;
}

TEST(Cp437, EveryCodeHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = ToUnicode(uint8_t(code));
    EXPECT_EQ(DecodeUtf8(Utf8(uint8_t(code))), glyph) << code;
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << code;
    // Code 0 shares its glyph with 0x20: recording it would make the insert for 0x20 fail, and a
    // typed blank must give 0x20.
    if (code == 0) continue;  // the empty cell, drawn like a blank
    EXPECT_TRUE(seen.insert(glyph).second) << code;
    EXPECT_EQ(FromUnicode(glyph), code) << code;
  }
}

TEST(Cp437, GlyphsOfTheCharacterGenerator) {
  struct {
    uint8_t code;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x0D, U'\u266A'}, {0x15, U'\u00A7'}, {0x1B, U'\u2190'},
      {0x1F, U'\u25BC'}, {0x41, U'A'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'},
      {0xB0, U'\u2591'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'},
      {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUnicode(c.code), c.glyph) << int(c.code);
}

// Lookalikes share a code: Greek beta U+03B2 gives 0xE1, whose own glyph is U+00DF. A character
// without a code gives -1.
TEST(Cp437, TypedCharactersFindTheirCode) {
  struct {
    char32_t ch;
    int code;
  } cases[] = {
      {U' ', 0x20},      {U'\r', 0x0D},     {U'\x1b', 0x1B},     {U'\u00FC', 0x81},
      {U'\u00A7', 0x15}, {U'\u03B2', 0xE1}, {U'\u03BC', 0xE6},   {U'\u2126', 0xEA},
      {U'\u20AC', -1},   {U'\u4E00', -1},   {U'\U0001F600', -1}, {U'\u00E3', -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUnicode(c.ch), c.code) << uint32_t(c.ch);
}

}  // namespace
