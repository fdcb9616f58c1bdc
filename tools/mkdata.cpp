// mkdata SOURCE OUTPUT: builds a shipped data file of the program directory from its readable
// source. The source is UTF-8; every line that is neither empty nor a note (its first character
// "#") becomes one line of the output in code page 437, ended by CR LF. A character that code
// page 437 cannot show, a control character or broken UTF-8 stops the build with the file and
// the line, and no output is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/cp437.h"

namespace {

// The next character of a UTF-8 line from position i, or nothing when the bytes there are not
// a well-formed character: a character takes the fewest bytes that can hold it.
std::optional<char32_t> NextChar(const std::string& line, size_t& i) {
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

// The line in code page 437, or an error text.
bool Encode(const std::string& line, std::string& out, std::string& error) {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkdata SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::string out, line, error;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!Encode(line, out, error)) {
      std::cerr << argv[1] << ":" << number << ": " << error << "\n";
      return 1;
    }
    out += "\r\n";
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  if (!(file << out) || !file.flush()) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
