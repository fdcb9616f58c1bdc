// Draws a text screen as a VGA card shows it, in DejaVu Sans Mono, into a PNG file.
#pragma once

#include <string>
#include <vector>

#include "tools/screen_capture.h"

namespace shot {

// Debian's fonts-dejavu-core.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The size of one character cell in pixels; the picture is kColumns x kRows of them.
constexpr int kCellWidth = 12, kCellHeight = 24;

// Where the terminal shows its cursor, counted from 0 as tmux counts; a negative row: hidden.
struct Cursor {
  int col = -1, row = -1;
};

// Writes the cells (ReadCapture's) to png, with the line cursor the program uses; false when
// the font could not be read or the file not be written.
bool WritePng(const std::vector<Cell>& cells, const Cursor& cursor, const std::string& png);

}  // namespace shot
