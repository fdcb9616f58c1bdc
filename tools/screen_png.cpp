// Draws captured cells with cairo: backgrounds, glyphs from the font, and the box-drawing and
// block characters as lines and areas of the cell, so that frames join from cell to cell.
#include "tools/screen_png.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace shot {

namespace {

constexpr unsigned kPalette[16] = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa,
                                   0xaa5500, 0xaaaaaa, 0x555555, 0x5555ff, 0x55ff55, 0x55ffff,
                                   0xff5555, 0xff55ff, 0xffff55, 0xffffff};

// Line thickness and the distance of each line of a double line from the cell's middle.
constexpr double kLine = 2, kGap = 3;

void SetColour(cairo_t* cr, int index, double alpha = 1) {
  unsigned rgb = kPalette[index];
  cairo_set_source_rgba(cr, (rgb >> 16) / 255.0, (rgb >> 8 & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                        alpha);
}

// The arms of a box-drawing character, up, right, down and left: 0 none, 1 single, 2 double
// (code page 437 has no others).
struct Box {
  char32_t ch;
  const char* arms;
};
constexpr Box kBoxes[] = {
    {U'─', "0101"}, {U'│', "1010"}, {U'┌', "0110"}, {U'┐', "0011"}, {U'└', "1100"}, {U'┘', "1001"},
    {U'├', "1110"}, {U'┤', "1011"}, {U'┬', "0111"}, {U'┴', "1101"}, {U'┼', "1111"}, {U'═', "0202"},
    {U'║', "2020"}, {U'╒', "0210"}, {U'╓', "0120"}, {U'╔', "0220"}, {U'╕', "0012"}, {U'╖', "0021"},
    {U'╗', "0022"}, {U'╘', "1200"}, {U'╙', "2100"}, {U'╚', "2200"}, {U'╛', "1002"}, {U'╜', "2001"},
    {U'╝', "2002"}, {U'╞', "1210"}, {U'╟', "2120"}, {U'╠', "2220"}, {U'╡', "1012"}, {U'╢', "2021"},
    {U'╣', "2022"}, {U'╤', "0212"}, {U'╥', "0121"}, {U'╦', "0222"}, {U'╧', "1202"}, {U'╨', "2101"},
    {U'╩', "2202"}, {U'╪', "1212"}, {U'╫', "2121"}, {U'╬', "2222"},
};

const char* ArmsOf(char32_t ch) {
  for (const Box& b : kBoxes)
    if (b.ch == ch) return b.arms;
  return nullptr;
}

// Where one line of an arm begins, measured from the middle along the arm, given the arms
// beside it on the line's side and on the other and the one opposite it. Lines end at the
// cell's edge, where the neighbour's lines go on.
double LineStart(int weight, int same_side, int other_side, int opposite) {
  if (weight == 1) {
    if (opposite) return -kLine / 2;                     // a line right through
    int doubles = (same_side == 2) + (other_side == 2);  // for a single arm both sides count
    if (doubles == 2) return kGap - kLine / 2;           // stops at the nearer double line
    if (doubles == 1) return -kGap - kLine / 2;          // a corner: reaches the far one
    return -kLine / 2;
  }
  if (same_side == 2) return kGap - kLine / 2;  // the inner corner with the arm on this side
  if (same_side == 1 || other_side == 1) return -kLine / 2;
  if (other_side == 2) return -kGap - kLine / 2;  // the outer corner round the other side's arm
  return -kLine / 2;
}

// Draws one arm from the middle (cx, cy) towards direction (dx, dy), reaching length to the edge.
void DrawArm(cairo_t* cr, double cx, double cy, int dx, int dy, double length, int weight,
             int left_arm, int right_arm, int opposite) {
  // Seen along the arm, side -1 lies to the left of it and side +1 to the right.
  for (int side : {-1, 1}) {
    if (weight == 1 && side == 1) break;
    double offset = weight == 1 ? 0 : side * kGap;
    int same = side < 0 ? left_arm : right_arm, other = side < 0 ? right_arm : left_arm;
    double start = LineStart(weight, same, other, opposite);
    // The line runs from start to length along (dx, dy), offset across it by (-dy, dx).
    double x0 = cx + dx * start - dy * offset, y0 = cy + dy * start + dx * offset;
    double x1 = cx + dx * length - dy * offset, y1 = cy + dy * length + dx * offset;
    double half = kLine / 2;
    double left = std::min(x0, x1) - (dx == 0 ? half : 0),
           top = std::min(y0, y1) - (dy == 0 ? half : 0);
    double width = std::abs(x1 - x0) + (dx == 0 ? kLine : 0);
    double height = std::abs(y1 - y0) + (dy == 0 ? kLine : 0);
    cairo_rectangle(cr, left, top, width, height);
  }
}

void DrawBox(cairo_t* cr, const char* arms, double x, double y) {
  int up = arms[0] - '0', right = arms[1] - '0', down = arms[2] - '0', left = arms[3] - '0';
  double cx = x + kCellWidth / 2.0, cy = y + kCellHeight / 2.0;
  double across = kCellWidth / 2.0, along = kCellHeight / 2.0;
  // Seen along each arm: what lies to its left and to its right.
  if (up) DrawArm(cr, cx, cy, 0, -1, along, up, left, right, down);
  if (right) DrawArm(cr, cx, cy, 1, 0, across, right, up, down, left);
  if (down) DrawArm(cr, cx, cy, 0, 1, along, down, right, left, up);
  if (left) DrawArm(cr, cx, cy, -1, 0, across, left, down, up, right);
  cairo_fill(cr);
}

// The block characters: which part of the cell they fill (in halves), or how much of the
// foreground their shade mixes in.
bool DrawBlock(cairo_t* cr, const Cell& cell, double x, double y) {
  double w = kCellWidth, h = kCellHeight;
  double alpha = cell.ch == U'░' ? 0.25 : cell.ch == U'▒' ? 0.5 : cell.ch == U'▓' ? 0.75 : 1;
  switch (cell.ch) {
    case U'█':
    case U'░':
    case U'▒':
    case U'▓':
      cairo_rectangle(cr, x, y, w, h);
      break;
    case U'▀':
      cairo_rectangle(cr, x, y, w, h / 2);
      break;
    case U'▄':
      cairo_rectangle(cr, x, y + h / 2, w, h / 2);
      break;
    case U'▌':
      cairo_rectangle(cr, x, y, w / 2, h);
      break;
    case U'▐':
      cairo_rectangle(cr, x + w / 2, y, w / 2, h);
      break;
    default:
      return false;
  }
  SetColour(cr, cell.fg, alpha);
  cairo_fill(cr);
  return true;
}

// The font at a size whose advance is exactly one cell, and the baseline that centres the
// glyphs in it.
void SetFont(cairo_t* cr, cairo_font_face_t* font, double& baseline) {
  cairo_set_font_face(cr, font);
  cairo_set_font_size(cr, 20);
  cairo_text_extents_t m;
  cairo_text_extents(cr, "M", &m);
  cairo_set_font_size(cr, 20 * kCellWidth / m.x_advance);
  cairo_font_extents_t f;
  cairo_font_extents(cr, &f);
  baseline = std::round((kCellHeight - f.ascent - f.descent) / 2 + f.ascent);
}

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xc0 | cp >> 6), s += char(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    s += char(0xe0 | cp >> 12), s += char(0x80 | (cp >> 6 & 0x3f)), s += char(0x80 | (cp & 0x3f));
  } else {
    s += char(0xf0 | cp >> 18), s += char(0x80 | (cp >> 12 & 0x3f));
    s += char(0x80 | (cp >> 6 & 0x3f)), s += char(0x80 | (cp & 0x3f));
  }
  return s;
}

// The font file itself, not a font by name, so that no other font can stand in for it; read
// once and kept, as cairo keeps its faces after their last use. Null when it cannot be read.
cairo_font_face_t* Font() {
  static cairo_font_face_t* font = [] {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) return (cairo_font_face_t*)nullptr;
    if (FT_New_Face(library, kFontFile, 0, &face) != 0) return (cairo_font_face_t*)nullptr;
    return cairo_ft_font_face_create_for_ft_face(face, 0);
  }();
  return font;
}

}  // namespace

bool WritePng(const std::vector<Cell>& cells, const Cursor& cursor, const std::string& png) {
  cairo_font_face_t* font = Font();
  if (!font) return false;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCellWidth, kRows * kCellHeight);
  cairo_t* cr = cairo_create(surface);
  double baseline = 0;
  SetFont(cr, font, baseline);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const Cell& cell = cells[size_t(row * kColumns + col)];
      double x = col * kCellWidth, y = row * kCellHeight;
      SetColour(cr, cell.bg);
      cairo_rectangle(cr, x, y, kCellWidth, kCellHeight);
      cairo_fill(cr);
      if (DrawBlock(cr, cell, x, y)) continue;
      SetColour(cr, cell.fg);
      if (const char* arms = ArmsOf(cell.ch)) {
        DrawBox(cr, arms, x, y);
      } else if (cell.ch != U' ') {
        cairo_move_to(cr, x, y + baseline);
        cairo_show_text(cr, Utf8(cell.ch).c_str());
      }
    }
  }
  // The line cursor covers the last two of a character's sixteen scan lines, in its colour.
  if (cursor.row >= 0 && cursor.row < kRows && cursor.col >= 0 && cursor.col < kColumns) {
    SetColour(cr, cells[size_t(cursor.row * kColumns + cursor.col)].fg);
    double height = kCellHeight * 2 / 16.0;
    cairo_rectangle(cr, cursor.col * kCellWidth, (cursor.row + 1) * kCellHeight - height,
                    kCellWidth, height);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  bool written = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace shot
