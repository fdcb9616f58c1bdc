// The text screen that `tmux capture-pane -e -p` prints: characters with their SGR colours, read
// into 80 x 25 cells of the 16 colours of the VGA text palette.
#pragma once

#include <string>
#include <vector>

namespace shot {

constexpr int kColumns = 80, kRows = 25;

// The VGA text palette's indices: 0 black, 1 blue, ... 7 light grey, 8 dark grey, ... 15 white.
struct Cell {
  char32_t ch = U' ';
  int fg = 7, bg = 0;
};

// kRows * kColumns cells, row by row. A cell the capture leaves out (tmux drops the blanks at
// a row's end) shows the terminal's default colours, light grey on black.
std::vector<Cell> ReadCapture(const std::string& text);

}  // namespace shot
