// What the side-by-side terminal benchmarks share: a program started on a pseudo-terminal of
// its own with every byte it sends counted and fed into a terminal emulator, QVT's machine
// for such a run, and the screens as the peer program reads them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/terminal_vterm.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One program on an 80 x 25 pseudo-terminal, as a terminal emulator would run it: TERM is
// xterm-256color, COLORTERM is unset.
struct PtyProgram {
  int master = -1;
  pid_t pid = -1;
  termtest::Emulator term{25, 80};
  size_t bytes = 0;  // every byte the program has sent

  PtyProgram() = default;
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  ~PtyProgram() { Stop(); }

  bool Start(const std::vector<std::string>& argv, const std::string& dir,
             const std::vector<std::pair<std::string, std::string>>& env = {}) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return false;
    if (pid == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("COLORTERM");
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
  }

  // Takes in what has arrived; the number of bytes.
  size_t Drain() {
    char buf[16384];
    size_t got = 0;
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0) {
      last_read = Clock::now();
      term.Feed(std::string_view(buf, size_t(n)));
      got += size_t(n);
    }
    bytes += got;
    return got;
  }

  // When the last read that brought bytes returned.
  Clock::time_point last_read{};

  // Reads until done() holds; false when limit_ms runs out first.
  bool ReadUntil(const std::function<bool()>& done, int limit_ms = 10000) {
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done()) {
      int left =
          int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0) return false;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, left) > 0) Drain();
    }
    return true;
  }

  // Reads until the program has sent nothing for quiet_ms; the bytes read meanwhile.
  size_t ReadUntilQuiet(int quiet_ms = 300) {
    size_t before = bytes;
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, quiet_ms) <= 0) break;
      if (Drain() == 0) break;  // hung up
    }
    return bytes - before;
  }

  void Send(std::string_view keys) { (void)!::write(master, keys.data(), keys.size()); }

  void Stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      for (int i = 0; i < 200 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
        Drain();
        ::usleep(10000);
      }
      if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
      pid = -1;
    }
    if (master >= 0) ::close(master);
    master = -1;
  }
};

// A cell as the emulator shows it: the character and the indexed colours.
struct Cell {
  uint32_t ch = ' ';
  uint8_t fg = 7, bg = 0;
  bool operator==(const Cell&) const = default;
};

// A screen as the peer reads it: 2000 cells of a little-endian code point, the foreground and
// the background, then the cursor's row and column (-1 -1: hidden).
struct Screen {
  std::vector<Cell> cells = std::vector<Cell>(2000);
  int8_t row = -1, col = -1;
  bool operator==(const Screen&) const = default;
};

inline Screen ScreenOf(const termtest::Emulator& term) {
  Screen screen;
  for (int i = 0; i < 2000; ++i) {
    VTermScreenCell c = term.Cell(i / 80, i % 80);
    Cell& cell = screen.cells[size_t(i)];
    cell.ch = c.chars[0] ? c.chars[0] : ' ';
    if (VTERM_COLOR_IS_INDEXED(&c.fg)) cell.fg = c.fg.indexed.idx;
    if (VTERM_COLOR_IS_INDEXED(&c.bg)) cell.bg = c.bg.indexed.idx;
  }
  if (term.cursor_visible) {
    VTermPos pos = term.Cursor();
    screen.row = int8_t(pos.row);
    screen.col = int8_t(pos.col);
  }
  return screen;
}

inline bool WriteScreens(const std::string& path, const std::vector<Screen>& screens) {
  std::ofstream out(path, std::ios::binary);
  for (const Screen& screen : screens) {
    for (const Cell& cell : screen.cells) {
      for (int i = 0; i < 4; ++i) out.put(char(cell.ch >> (8 * i)));
      out.put(char(cell.fg));
      out.put(char(cell.bg));
    }
    out.put(char(screen.row));
    out.put(char(screen.col));
  }
  return bool(out);
}

// A fresh machine for QVT under dir, with the shipped files in C:\QVT and the sample label
// file it opens at its first start; the directory to start it in.
inline std::string PrepareQvtHome(const std::string& dir) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  std::string program = dir + "/c/QVT";
  fs::create_directories(program);
  for (const char* name : {"QVT.CFG", "QVT44.DIC", "QVT49.DIC", "ADDRESS.LBL", "ADDRESS.IDX"})
    fs::copy_file(std::string(DATA_DIR) + "/" + name, program + "/" + name);
  return program;
}

// The walk through the main menu: the keys QVT is sent, one screen after each. The peer is
// sent "n" for each, to show the next of those screens.
struct Edit {
  const char* name;
  const char* keys;
};
inline const std::vector<Edit>& MainMenuEdits() {
  static const std::vector<Edit> edits = {
      {"Right", "\x1b[C"},
      {"Right", "\x1b[C"},
      {"Right", "\x1b[C"},
      {"Left", "\x1b[D"},
      {"Left", "\x1b[D"},
      {"Left", "\x1b[D"},
      {"Enter (information)", "\r"},
      {"Esc (main menu)", "\x1b"},
  };
  return edits;
}

// QVT on a fresh machine under home, at its main menu; the screens there and after each edit,
// and on the way the bytes of the first frame (with the terminal's set-up), of a whole
// repaint (a SIGWINCH) and of each edit. Empty screens when QVT did not get there.
struct QvtRun {
  std::vector<Screen> screens;
  size_t first_frame = 0, repaint = 0;
  std::vector<size_t> edits;
};

// Both programs write UTF-8: ncurses only in a UTF-8 locale.
inline std::vector<std::pair<std::string, std::string>> Utf8Env(
    std::vector<std::pair<std::string, std::string>> env = {}) {
  env.emplace_back("LC_ALL", "C.UTF-8");
  return env;
}

inline bool ShowsMainMenu(const termtest::Emulator& term) {
  std::string text = term.Text();
  return text.find("Main menu") != std::string::npos && text.find("Quit") != std::string::npos;
}

inline QvtRun CaptureQvt(const std::string& home) {
  QvtRun run;
  std::string dir = PrepareQvtHome(home);
  PtyProgram qvt;
  if (!qvt.Start({QVT_BINARY}, dir, Utf8Env({{"QVT_HOME", home}}))) return run;
  if (!qvt.ReadUntil([&] { return ShowsMainMenu(qvt.term); })) return run;
  qvt.ReadUntilQuiet();
  run.first_frame = qvt.bytes;
  run.screens.push_back(ScreenOf(qvt.term));
  ::kill(qvt.pid, SIGWINCH);
  run.repaint = qvt.ReadUntilQuiet();
  for (const Edit& edit : MainMenuEdits()) {
    qvt.Send(edit.keys);
    run.edits.push_back(qvt.ReadUntilQuiet());
    run.screens.push_back(ScreenOf(qvt.term));
  }
  return run;
}

// The peer started on the screens of the file, showing the first.
inline bool StartPeer(PtyProgram& peer, const std::string& screens_file, const Screen& first) {
  return peer.Start({PEER_BINARY, screens_file}, "", Utf8Env()) &&
         peer.ReadUntil([&] { return ScreenOf(peer.term) == first; });
}

// A scratch directory of this run under the system's temporary directory.
inline std::string ScratchDir(const char* name) {
  std::string dir = (std::filesystem::temp_directory_path() /
                     (std::string(name) + "-" + std::to_string(::getpid())))
                        .string();
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace bench
