// The peer of the terminal benchmarks: an ordinary ncurses program showing the screens QVT
// showed, read from a file (see bench/pty_harness.h). It shows the first; then Ctrl+L
// repaints the whole screen, q ends, and any other key shows the next screen.
//
//   ncurses_peer SCREENS-FILE
#include <curses.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCells = 2000, kCellBytes = 6, kScreenBytes = kCells * kCellBytes + 2;

std::vector<unsigned char> ReadAll(const char* path) {
  std::vector<unsigned char> bytes;
  if (std::FILE* f = std::fopen(path, "rb")) {
    unsigned char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
      bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  return bytes;
}

// Colour pairs are made as the screens need them: pair 1 + fg * 16 + bg.
short PairOf(int fg, int bg) {
  static bool made[256];
  short pair = short(1 + fg * 16 + bg);
  if (!made[pair - 1]) {
    init_pair(pair, short(fg), short(bg));
    made[pair - 1] = true;
  }
  return pair;
}

void Draw(const unsigned char* screen) {
  for (int i = 0; i < kCells; ++i) {
    const unsigned char* cell = screen + i * kCellBytes;
    wchar_t text[2] = {wchar_t(cell[0] | cell[1] << 8 | cell[2] << 16 | uint32_t(cell[3]) << 24),
                       0};
    cchar_t c;
    setcchar(&c, text, A_NORMAL, PairOf(cell[4] & 15, cell[5] & 15), nullptr);
    mvadd_wch(i / 80, i % 80, &c);
  }
  int row = int8_t(screen[kCells * kCellBytes]);
  int col = int8_t(screen[kCells * kCellBytes + 1]);
  curs_set(row < 0 ? 0 : 1);
  if (row >= 0) move(row, col);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCREENS-FILE\n", argv[0]);
    return 2;
  }
  std::vector<unsigned char> screens = ReadAll(argv[1]);
  size_t count = screens.size() / kScreenBytes;
  if (count == 0) {
    std::fprintf(stderr, "%s: no screens in %s\n", argv[0], argv[1]);
    return 1;
  }
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  start_color();
  for (size_t shown = 0;;) {
    Draw(screens.data() + shown * kScreenBytes);
    refresh();
    int key = getch();
    if (key == 'q' || key == ERR) break;
    if (key == 12) {
      clearok(curscr, TRUE);
      wrefresh(curscr);
      continue;
    }
    if (shown + 1 < count) ++shown;
  }
  endwin();
  return 0;
}
