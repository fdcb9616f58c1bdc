// Reads a captured terminal screen: UTF-8 characters and the SGR escapes tmux writes between
// them, whose colours carry on from one row to the next.
#include "tools/screen_capture.h"

#include <cstdlib>

namespace shot {

namespace {

// The terminal's colour numbers (black, red, green, yellow, blue, magenta, cyan, white) in the
// palette's order, where yellow without its bright half is brown.
constexpr int kFromAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
  int fg = -1, bg = -1;  // -1: the terminal's default
  bool bold = false, reverse = false;
};

// The colours of the cells the pen writes. Bold brightens the eight dark colours, as on a
// terminal of eight colours, which is how a program tells it the other eight.
Cell Ink(const Pen& pen, char32_t ch) {
  int fg = pen.fg < 0 ? 7 : pen.fg, bg = pen.bg < 0 ? 0 : pen.bg;
  if (pen.bold && fg < 8) fg += 8;
  if (pen.reverse) return {ch, bg, fg};
  return {ch, fg, bg};
}

// A 256-colour number below 16 is one of the sixteen; the cube and the greys above have no
// place in the palette and read as the default.
int FromIndexed(int n) {
  return n < 0 || n >= 16 ? -1 : kFromAnsi[n % 8] + (n >= 8 ? 8 : 0);
}

void Apply(Pen& pen, const std::string& params) {
  std::vector<int> codes;
  for (size_t start = 0; start <= params.size();) {
    size_t end = params.find_first_of(";:", start);
    if (end == std::string::npos) end = params.size();
    codes.push_back(std::atoi(params.substr(start, end - start).c_str()));
    start = end + 1;
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    int c = codes[i];
    if (c == 0)
      pen = Pen{};
    else if (c == 1)
      pen.bold = true;
    else if (c == 22)
      pen.bold = false;
    else if (c == 7)
      pen.reverse = true;
    else if (c == 27)
      pen.reverse = false;
    else if (c >= 30 && c <= 37)
      pen.fg = kFromAnsi[c - 30];
    else if (c >= 90 && c <= 97)
      pen.fg = kFromAnsi[c - 90] + 8;
    else if (c == 39)
      pen.fg = -1;
    else if (c >= 40 && c <= 47)
      pen.bg = kFromAnsi[c - 40];
    else if (c >= 100 && c <= 107)
      pen.bg = kFromAnsi[c - 100] + 8;
    else if (c == 49)
      pen.bg = -1;
    else if ((c == 38 || c == 48) && i + 1 < codes.size()) {
      // 5;n names a colour by number, 2;r;g;b by its parts: both are stepped over whole.
      int colour = -1;
      if (codes[i + 1] == 5 && i + 2 < codes.size()) colour = FromIndexed(codes[i + 2]);
      i += codes[i + 1] == 5 ? 2 : codes[i + 1] == 2 ? 4 : 1;
      (c == 38 ? pen.fg : pen.bg) = colour;
    }
  }
}

// The code point of the UTF-8 sequence at text[at], stepping at past it; a broken sequence
// reads as one replacement character.
char32_t NextCodePoint(const std::string& text, size_t& at) {
  auto byte = [&](size_t i) { return (unsigned char)text[i]; };
  unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
  if (more < 0 || at + size_t(more) > text.size()) return U'\uFFFD';
  char32_t cp = lead & (0x3f >> more);
  for (int k = 0; k < more; ++k) {
    if ((byte(at) & 0xc0) != 0x80) return U'\uFFFD';
    cp = cp << 6 | (byte(at++) & 0x3f);
  }
  return cp;
}

}  // namespace

std::vector<Cell> ReadCapture(const std::string& text) {
  std::vector<Cell> cells(size_t(kRows * kColumns));
  Pen pen;
  int row = 0, col = 0;
  for (size_t at = 0; at < text.size() && row < kRows;) {
    char c = text[at];
    if (c == '\n') {
      ++row, col = 0, ++at;
    } else if (c == '\x1b') {
      // A control sequence runs to its final byte; only SGR ('m') matters to a still screen.
      size_t end = at + 1;
      if (end < text.size() && text[end] == '[') {
        ++end;
        while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
        if (end < text.size() && text[end] == 'm') Apply(pen, text.substr(at + 2, end - at - 2));
      }
      at = end + 1;
    } else {
      char32_t ch = NextCodePoint(text, at);
      if (col < kColumns) cells[size_t(row * kColumns + col)] = Ink(pen, ch);
      ++col;
    }
  }
  return cells;
}

}  // namespace shot
