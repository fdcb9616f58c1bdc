// UTF-8 text into code page 437, through the platform's table of the code page's glyphs.
#include "console/utf8.h"

#include <array>

#include "platform/cp437.h"

namespace console {

namespace {

// The character that begins at text[i], with i moved past it; -1 when the bytes there are no
// well-formed UTF-8 (i then stands past the bytes looked at).
long NextCharacter(const std::string& text, size_t& i) {
  const uint8_t lead = uint8_t(text[i++]);
  if (lead < 0x80) return lead;
  // C0 and C1 could only begin an overlong form; F5 and above a code beyond U+10FFFF.
  const int more = lead >= 0xF5 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (more < 0) return -1;
  long ch = lead & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= text.size() || (uint8_t(text[i]) & 0xC0) != 0x80) return -1;
    ch = ch << 6 | (uint8_t(text[i++]) & 0x3F);
  }
  constexpr long kLeast[] = {0, 0x80, 0x800, 0x10000};  // the least that needs that many bytes
  if (ch < kLeast[more] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return -1;
  return ch;
}

// Where the run of ASCII bytes that begins at text[i] ends: those bytes are themselves in
// both forms, and most of any text is such runs.
size_t AsciiRunEnd(const std::string& text, size_t i) {
  while (i < text.size() && uint8_t(text[i]) < 0x80) ++i;
  return i;
}

// The code-page-437 byte of a character; -1 when the code page has no form for it. The
// letters of the languages the code page serves take two UTF-8 bytes, below U+0800: those
// are looked up in a table made once rather than searched for at every character.
int Cp437Code(char32_t ch) {
  static const auto kBelow800 = [] {
    std::array<int16_t, 0x800> codes{};
    for (char32_t c = 0; c < codes.size(); ++c) codes[c] = int16_t(pc::cp437::FromUnicode(c));
    return codes;
  }();
  return ch < kBelow800.size() ? kBelow800[ch] : pc::cp437::FromUnicode(ch);
}

}  // namespace

int16_t IsUtf8(const std::string& text) {
  for (size_t i = AsciiRunEnd(text, 0); i < text.size(); i = AsciiRunEnd(text, i))
    if (NextCharacter(text, i) < 0) return 0;
  return -1;
}

std::string Utf8ToCp437(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t run_end = AsciiRunEnd(text, i);
    out.append(text, i, run_end - i);
    if ((i = run_end) == text.size()) break;
    const long ch = NextCharacter(text, i);
    const int code = ch < 0 ? -1 : Cp437Code(char32_t(ch));
    out += code < 0 ? '?' : char(code);
  }
  return out;
}

}  // namespace console
