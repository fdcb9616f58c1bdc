// A frame of video memory turned into terminal bytes: only the cells that changed since the last.
#include "platform/terminal_render.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/terminal_narrow.h"

namespace pc::term {

namespace {

constexpr int kCells = video::kColumns * video::kRows;

// The PC numbers its colours blue-green-red from bit 0, ANSI red-green-blue.
int Ansi(int pc_colour) {
  return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour >> 2) & 1);
}

// An attribute as graphic-rendition parameters; a colour of 0 is none sent (the terminal's own).
struct Rendition {
  int fg = 0, bg = 0;
  bool bold = false, blink = false, underline = false, reverse = false, hidden = false;
};

// The monochrome monitor: foreground 1 on black underlines, black on light grey is reversed,
// black on black hides the text; everything else is normal text, bit 3 bright. No colour is
// sent: the terminal's own foreground and background stand for the monitor's.
Rendition MonochromeRenditionOf(uint8_t attr) {
  const int fg = attr & 7, bg = (attr >> 4) & 7;
  Rendition r;
  r.bold = (attr & 8) != 0;
  r.underline = fg == 1 && bg == 0;
  r.reverse = fg == 0 && bg == 7;
  r.hidden = fg == 0 && bg == 0;
  return r;
}

// How light a PC colour shows on a monochrome monitor fed by a colour adapter: green counts
// most, blue least, bit 3 over all.
int Lightness(int pc_colour) {
  return (pc_colour & 8 ? 10 : 0) + (pc_colour & 4 ? 3 : 0) + (pc_colour & 2 ? 6 : 0) +
         (pc_colour & 1 ? 1 : 0);
}

// A colour attribute in shades of one colour: text on a lighter background is reversed, text
// in its background's colour hidden, bright text bold.
Rendition ShadedRenditionOf(uint8_t attr) {
  const int fg = attr & 15, bg = (attr >> 4) & 7;
  Rendition r;
  r.bold = (fg & 8) != 0 && Lightness(fg) > Lightness(bg);
  r.reverse = Lightness(bg) > Lightness(fg);
  r.hidden = fg == bg;
  return r;
}

Rendition RenditionOf(uint8_t attr, const Style& style) {
  if (style.monochrome) return MonochromeRenditionOf(attr);
  if (style.colourless) return ShadedRenditionOf(attr);
  int fg = attr & 15, bg = attr >> 4;
  if (style.eight_colours)
    return {30 + Ansi(fg & 7), 40 + Ansi(bg & 7), (fg & 8) != 0, (bg & 8) != 0};
  // Bit 7 shows as a bright background: blinking text is out of fashion on terminals, and
  // the programs switch the adapter to intensity anyway.
  return {(fg & 8 ? 90 : 30) + Ansi(fg & 7), (bg & 8 ? 100 : 40) + Ansi(bg & 7)};
}

// Sets the colours of attr, sending only the parameters that differ from what is set.
void SetColours(std::string& out, Shown& shown, uint8_t attr, const Style& style) {
  Rendition want = RenditionOf(attr, style);
  Rendition have = shown.attr < 0 ? Rendition{} : RenditionOf(uint8_t(shown.attr), style);
  std::string params = shown.attr < 0 ? "0" : "";
  auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    params += std::to_string(n);
  };
  if (want.bold != have.bold) add(want.bold ? 1 : 22);
  if (want.blink != have.blink) add(want.blink ? 5 : 25);
  if (want.underline != have.underline) add(want.underline ? 4 : 24);
  if (want.reverse != have.reverse) add(want.reverse ? 7 : 27);
  if (want.hidden != have.hidden) add(want.hidden ? 8 : 28);
  if (want.fg != have.fg) add(want.fg ? want.fg : 39);
  if (want.bg != have.bg) add(want.bg ? want.bg : 49);
  // Two attributes may show alike (without colours, many do): then nothing is sent, since an
  // empty rendition would reset everything.
  if (!params.empty()) out += "\x1b[" + params + "m";
  shown.attr = attr;
}

// The terminal's row (0-based) that shows the PC's row.
int ScreenRow(int row, const Style& style) {
  return style.hidden_row >= 0 && row > style.hidden_row ? row - 1 : row;
}

// The bytes that show the character: its UTF-8 form, or on a terminal of another character
// set a character of the alternate set (alternate true) or of ASCII.
std::string GlyphOf(uint8_t ch, const Style& style, bool& alternate) {
  alternate = false;
  if (style.utf8) return cp437::Utf8(ch);
  if (char key = LineDrawingOf(ch); key && !style.smacs.empty())
    for (size_t i = 0; i + 1 < style.acsc.size(); i += 2)
      if (style.acsc[i] == key) {
        alternate = true;
        return std::string(1, style.acsc[i + 1]);
      }
  return std::string(1, AsciiOf(ch));
}

void UseCharset(std::string& out, Shown& shown, bool alternate, const Style& style) {
  if (shown.alternate == alternate) return;
  out += alternate ? style.smacs : style.rmacs;
  shown.alternate = alternate;
}

// Moves the terminal's cursor to row, col (0-based) by the shortest of: nothing, stepping
// forward, writing the unchanged cells in between again, or an absolute move.
void MoveTo(std::string& out, Shown& shown, int row, int col, const uint8_t* page,
            const Style& style) {
  if (shown.row == row && shown.col == col) return;
  std::string move = "\x1b[" + std::to_string(ScreenRow(row, style) + 1);
  if (col > 0) move += ";" + std::to_string(col + 1);
  move += "H";
  if (shown.row == row && shown.col >= 0) {
    int gap = col - shown.col;
    std::string step =
        "\x1b[" + (std::abs(gap) > 1 ? std::to_string(std::abs(gap)) : "") + (gap > 0 ? "C" : "D");
    if (step.size() < move.size()) move = step;
    std::string again;
    for (int c = shown.col; c < col; ++c) {
      const uint8_t* cell = page + 2 * (row * video::kColumns + c);
      bool alternate;
      std::string glyph = GlyphOf(cell[0], style, alternate);
      if (cell[1] != shown.attr || alternate != shown.alternate) break;
      again += glyph;
      if (c == col - 1 && again.size() <= move.size()) move = again;
    }
  }
  out += move;
  shown.row = row;
  shown.col = col;
}

bool Blank(uint8_t ch) {
  return cp437::ToUnicode(ch) == U' ';
}

// Two cells show alike: the same glyph in the same colours.
bool SameCell(const uint8_t* a, const uint8_t* b) {
  return a[1] == b[1] && (a[0] == b[0] || cp437::ToUnicode(a[0]) == cp437::ToUnicode(b[0]));
}

// The cells from index on that must be written and show like the first of them.
int RunAt(const Shown& shown, const uint8_t* page, int index) {
  int end = index + 1, row_end = (index / video::kColumns + 1) * video::kColumns;
  const uint8_t* first = page + 2 * index;
  while (end < row_end && SameCell(page + 2 * end, first) &&
         !(shown.valid && SameCell(shown.page.data() + 2 * end, page + 2 * end)))
    ++end;
  return end - index;
}

std::string Csi(int n, char final) {
  return "\x1b[" + std::to_string(n) + final;
}

// Writes count cells alike from index by the shortest of: the glyphs themselves, the glyph
// and a repeat (the terminal's REP, for ASCII: some terminals repeat nothing else), or for
// blanks on a terminal that erases in the colours set, an erase to the end of the row or of
// the cells (the cursor then still has to step over them).
void WriteRun(std::string& out, Shown& shown, int index, int count, const uint8_t* page,
              const Style& style) {
  uint8_t ch = page[2 * index], attr = page[2 * index + 1];
  int row = index / video::kColumns, col = index % video::kColumns;
  MoveTo(out, shown, row, col, page, style);
  if (attr != shown.attr) SetColours(out, shown, attr, style);
  bool alternate;
  const std::string glyph = GlyphOf(ch, style, alternate);
  bool to_end = col + count == video::kColumns;
  std::string run;
  for (int i = 0; i < count; ++i) run += glyph;
  bool repeated = false;
  if (style.rep && glyph.size() == 1 && !alternate && count > 1) {
    std::string repeat = glyph + Csi(count - 1, 'b');
    repeated = repeat.size() < run.size();
    if (repeated) run = repeat;
  }
  std::string erase;  // leaves the cursor where it is
  if (style.bce && Blank(ch)) {
    if (to_end)
      erase = "\x1b[K";
    else if (style.ech)
      erase = Csi(count, 'X');
  }
  size_t erase_cost = erase.size() + (to_end || erase.empty() ? 0 : Csi(count, 'C').size());
  if (!erase.empty() && erase_cost < run.size()) {
    out += erase;
    return;
  }
  UseCharset(out, shown, alternate, style);
  out += run;
  shown.col += count;
  // Terminals disagree about where the cursor stands after the last column, and some take a
  // repeat that stops just before it for one that went past it.
  if (shown.col == video::kColumns || (repeated && shown.col == video::kColumns - 1))
    shown.row = shown.col = -1;
}

// The attribute of most blank cells: what a terminal that erases in the colours set clears
// the screen to, so that none of those cells needs to be sent.
uint8_t BackdropOf(const uint8_t* page) {
  std::array<int, 256> blanks{};
  for (int i = 0; i < kCells; ++i)
    if (Blank(page[2 * i])) ++blanks[page[2 * i + 1]];
  return uint8_t(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
}

// Clears the screen; shown then holds what it shows.
void Clear(std::string& out, Shown& shown, const uint8_t* page, const Style& style) {
  shown = Shown{};
  if (!style.bce) {
    out += "\x1b[0m\x1b[2J";
    return;
  }
  uint8_t backdrop = BackdropOf(page);
  SetColours(out, shown, backdrop, style);
  out += "\x1b[2J";
  for (int i = 0; i < kCells; ++i) {
    shown.page[2 * i] = ' ';
    shown.page[2 * i + 1] = backdrop;
  }
  shown.valid = true;
}

void ShowCursor(std::string& out, Shown& shown, const video::Cursor& cursor, const uint8_t* page,
                const Style& style) {
  // A cursor placed off the page is the old way of hiding it.
  // So is one on the row the terminal does not show.
  bool visible = cursor.visible() && cursor.row >= 0 && cursor.row < video::kRows &&
                 cursor.col >= 0 && cursor.col < video::kColumns && cursor.row != style.hidden_row;
  if (!visible) {
    if (shown.visible != 0) out += "\x1b[?25l";
    shown.visible = 0;
    return;
  }
  // A thin cursor of the last scan lines is the line cursor; anything taller is the block.
  int underline = cursor.end - cursor.start < 3 ? 1 : 0;
  if (shown.underline != underline) {
    if (style.linux_console)
      out += underline ? "\x1b[?2c" : "\x1b[?6c";
    else
      out += underline ? "\x1b[4 q" : "\x1b[2 q";
    shown.underline = underline;
  }
  MoveTo(out, shown, cursor.row, cursor.col, page, style);
  if (shown.visible != 1) out += "\x1b[?25h";
  shown.visible = 1;
}

}  // namespace

std::string RenderFrame(Shown& shown, const uint8_t* page, const video::Cursor& cursor,
                        const Style& style) {
  std::string out;
  if (!shown.valid) Clear(out, shown, page, style);
  for (int i = 0; i < kCells;) {
    if (i / video::kColumns == style.hidden_row) {
      i += video::kColumns;
      continue;
    }
    if (shown.valid && SameCell(shown.page.data() + 2 * i, page + 2 * i)) {
      ++i;
      continue;
    }
    int count = RunAt(shown, page, i);
    WriteRun(out, shown, i, count, page, style);
    i += count;
  }
  // Between frames the terminal is left in its own character set.
  UseCharset(out, shown, false, style);
  std::copy(page, page + video::kPageBytes, shown.page.begin());
  shown.valid = true;
  ShowCursor(out, shown, cursor, page, style);
  return out;
}

}  // namespace pc::term
