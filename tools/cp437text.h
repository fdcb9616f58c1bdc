// The text sources of the shipped files are UTF-8; the files themselves are code page 437.
// Encode turns one source line into its code-page-437 bytes for the build tools.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/cp437.h"

namespace tools {

// The next character of a UTF-8 line from position i, or nothing when the bytes there are not
// a well-formed character: a character takes the fewest bytes that can hold it.
inline std::optional<char32_t> NextChar(const std::string& line, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(line[k]); };
  unsigned char lead = byte(i);
  int extra = lead < 0x80             ? 0
              : (lead & 0xE0) == 0xC0 ? 1
              : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0 ? 3
                                      : -1;
  if (extra < 0 || i + size_t(extra) >= line.size()) return {};
  char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + size_t(k)) & 0xC0) != 0x80) return {};
    ch = (ch << 6) | (byte(i + size_t(k)) & 0x3F);
  }
  constexpr char32_t kFewestFor[] = {0, 0x80, 0x800, 0x10000};
  if (ch < kFewestFor[extra]) return {};
  i += size_t(extra) + 1;
  return ch;
}

// Appends the line in code page 437 to out; false with an error text when a character is not
// well-formed UTF-8, is a control character or has no code-page-437 form.
inline bool Encode(const std::string& line, std::string& out, std::string& error) {
  for (size_t i = 0; i < line.size();) {
    std::optional<char32_t> ch = NextChar(line, i);
    if (!ch) {
      error = "not UTF-8";
      return false;
    }
    int code = *ch < 0x20 ? -1 : pc::cp437::FromUnicode(*ch);
    if (code < 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(*ch));
      error = std::string("no code page 437 character for ") + hex;
      return false;
    }
    out += char(code);
  }
  return true;
}

}  // namespace tools
