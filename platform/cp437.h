// Code page 437 and Unicode: every one of the 256 codes has a glyph, codes 0-31 and 127 too.
#pragma once

#include <cstdint>
#include <string>

namespace pc::cp437 {

char32_t ToUnicode(uint8_t code);
// The code of a Unicode character, or -1 when code page 437 has none.
int FromUnicode(char32_t ch);
// The UTF-8 bytes of a code's glyph.
const std::string& Utf8(uint8_t code);

}  // namespace pc::cp437
