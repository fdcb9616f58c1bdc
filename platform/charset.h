// Text of the host's programs (UTF-8) and code page 437, the character set the PC keeps text
// in, converted by the C library's iconv.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::charset {

// Text in code page 437, and how many of its characters had no form of their own there.
struct Cp437Text {
  std::string text;
  int32_t approximated = 0;
};

// UTF-8 text in code page 437. A character the code page lacks is written as iconv
// transliterates it ("EUR" for the euro sign, "o" for o with stroke, '"' for curly quotes), or
// as "?" where iconv knows no other form; a byte that is no part of a well-formed UTF-8
// character becomes "?". Each of those counts once in approximated. The transliteration is
// that of the C.UTF-8 locale whatever the user's locale is.
Cp437Text ToCp437(std::string_view utf8);
// Code-page-437 text in UTF-8: every byte has a character (those below 32 and 127 are the
// control characters of the same codes), so the text comes back whole through ToCp437.
std::string ToUtf8(std::string_view cp437);

// How much of a text is UTF-8: its well-formed characters beyond ASCII, and its bytes that are
// no part of a well-formed character. Overlong forms, surrogates and codes beyond U+10FFFF
// are not well-formed.
struct Utf8Census {
  int32_t characters = 0;
  int32_t stray_bytes = 0;
};
Utf8Census CountUtf8(std::string_view text);

}  // namespace pc::charset
