// Text written by Linux programs: UTF-8, and the code-page-437 bytes the program keeps it in.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// -1 when the text is well-formed UTF-8 (plain ASCII is), else 0. Overlong forms, surrogates
// and codes beyond U+10FFFF are not well-formed.
int16_t IsUtf8(const std::string& text);
// The characters of UTF-8 text as code-page-437 bytes, one each: a character the code page
// has no form for, and a byte that is no part of a well-formed character, become "?".
std::string Utf8ToCp437(const std::string& text);

}  // namespace console
