// screenshot CAPTURE PNG [X,Y]: draws a screen captured with `tmux capture-pane -e -p -N`
// (80 x 25, SGR colours) as a PNG picture of a VGA text screen, for the README
// (tools/screenshots.sh); X,Y is the cursor's column and row from 0, as tmux's cursor_x and
// cursor_y, when it shows.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/screen_capture.h"
#include "tools/screen_png.h"

int main(int argc, char** argv) {
  shot::Cursor cursor;
  if ((argc != 3 && argc != 4) ||
      (argc == 4 && std::sscanf(argv[3], "%d,%d", &cursor.col, &cursor.row) != 2)) {
    std::cerr << "usage: screenshot CAPTURE PNG [X,Y]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!shot::WritePng(shot::ReadCapture(text.str()), cursor, argv[2])) {
    std::cerr << argv[2] << ": cannot be written, or " << shot::kFontFile << " cannot be read\n";
    return 1;
  }
  return 0;
}
