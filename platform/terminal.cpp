// The terminal backend: presenting frames, reading and decoding keys, the too-small notice.
#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/hangup.h"
#include "platform/keyboard.h"
#include "platform/keydecode.h"
#include "platform/machine.h"
#include "platform/terminal_guard.h"
#include "platform/terminal_narrow.h"
#include "platform/terminal_render.h"
#include "platform/video.h"

namespace pc {

namespace {

// Raw input with CR and LF kept apart (Ctrl+Enter arrives as LF), no signals from keys (Ctrl+Z
// arrives as a key and suspends the program from there), and reads that return at once with
// what there is.
termios RawSettings(termios t) {
  t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~tcflag_t(OPOST);
  t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

// Alternate screen, no wrap at the last column (the bottom right cell must not scroll), and
// on terminals that know them bracketed paste, modifyOtherKeys and the kitty keyboard
// protocol's first level (so that Ctrl+Enter can be told from Enter), and, unless the profile
// turns it off, mouse reports in the SGR form (the Linux console would send the old form,
// whose raw bytes would be typed as characters).
bool WantsMouse(const term::Style& style) {
  return !style.linux_console && Machine().mouse;
}

std::string TakeBytes(const term::Style& style) {
  std::string s = "\x1b[?1049h\x1b[?7l";
  if (!style.utf8) s += style.enacs;
  if (!style.linux_console) s += "\x1b[?2004h\x1b[>4;1m\x1b[>1u";
  if (WantsMouse(style)) s += "\x1b[?1000h\x1b[?1006h";
  return s;
}

std::string GiveBackBytes(const term::Style& style) {
  std::string s;
  if (WantsMouse(style)) s += "\x1b[?1006l\x1b[?1000l";
  if (!style.linux_console) s += "\x1b[<u\x1b[>4;0m\x1b[?2004l";
  s += "\x1b[0m";
  s += style.linux_console ? "\x1b[?0c" : "\x1b[0 q";
  s += "\x1b[?25h\x1b[?7h\x1b[?1049l";
  return s;
}

// Text lines (CR LF, LF or a lone CR between them) as plain UTF-8 lines (ASCII where the
// locale is not UTF-8), trailing blanks cut.
std::string PlainLines(const std::string& text, bool utf8) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    size_t last = end;
    while (last > start && (text[last - 1] == ' ' || text[last - 1] == '\0')) --last;
    for (size_t i = start; i < last; ++i)
      out += utf8 ? cp437::Utf8(uint8_t(text[i])) : std::string(1, term::AsciiOf(uint8_t(text[i])));
    out += "\r\n";
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return out;
}

// Word-wrapped to the width, so that it reads on however narrow a terminal; a size is never
// broken over two lines.
std::string SizeNotice(int cols, int rows) {
  auto size = [](int w, int h) { return std::to_string(w) + " x " + std::to_string(h); };
  std::vector<std::string> words;
  auto say = [&words](const std::string& phrase) {
    for (size_t start = 0, end; start < phrase.size(); start = end + 1) {
      end = std::min(phrase.find(' ', start), phrase.size());
      words.push_back(phrase.substr(start, end - start));
    }
  };
  say("This program needs a terminal of at least");
  words.push_back(size(video::kColumns, video::kRows - 1) + ";");
  say("this one is");
  words.push_back(size(cols, rows) + ".");
  say("Please make it larger.");
  std::string out = "\x1b[0m\x1b[2J\x1b[H", line;
  for (const std::string& word : words) {
    if (!line.empty() && int(line.size() + 1 + word.size()) > cols) {
      out += line + "\r\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

struct Terminal final : Backend {
  int fd;
  int wake_read, wake_write;
  term::Style style;
  term::Shown shown;
  KeyDecoder decoder;
  int64_t last_input_ns = 0;
  uint64_t keys_handed = 0;
  // Decoded keys the type-ahead buffer had no room for yet (a paste is longer than 15 keys);
  // they go in as the program takes keys out, so nothing typed is lost.
  std::deque<kbd::KeyEvent> backlog;
  int notice_cols = -1, notice_rows = -1;  // size the notice was shown for
  // The size is asked at the start and after a resize or a resume, which wake the program: not
  // at every frame. Where SIGWINCH is ignored, nothing says so, and every frame asks.
  bool size_fits = false, resizes_signalled = true;
  bool open = true;

  Terminal(int tty, int wake[2], term::Style s)
      : fd(tty), wake_read(wake[0]), wake_write(wake[1]), style(s) {
    decoder.mouse = WantsMouse(style);
  }
  ~Terminal() override { Shutdown(""); }

  void Write(const std::string& bytes) { term::WriteAll(fd, bytes); }

  // Takes the events of the wake-up pipe; true when the screen must be painted afresh.
  bool TakeWakeups() {
    char events[64];
    bool repaint = false;
    ssize_t n;
    while ((n = ::read(wake_read, events, sizeof events)) > 0) repaint = true;
    if (repaint) shown.valid = size_fits = false;
    return repaint;
  }

  // The terminal's size; 0 x 0 when it cannot say (then it is taken as large enough).
  void Size(int& cols, int& rows) const {
    winsize ws{};
    cols = rows = 0;
    if (::ioctl(fd, TIOCGWINSZ, &ws) == 0) {
      cols = ws.ws_col;
      rows = ws.ws_row;
    }
  }

  // The terminal has hung up: the program ends as it would on a hangup signal (and does so
  // through its hangup hook too when that signal is ignored).
  [[noreturn]] void HungUp() {
    ::raise(SIGHUP);
    hangup::End(SIGHUP);
  }

  // Blocks until a signal event arrives (typed input waits in the terminal meanwhile).
  void AwaitWakeup() {
    pollfd fds[2] = {{wake_read, POLLIN, 0}, {fd, 0, 0}};
    if (::poll(fds, 2, -1) < 0) return;
    if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) HungUp();
  }

  void Present() override {
    if (!open) return;
    TakeWakeups();
    if (!resizes_signalled) size_fits = false;
    while (!size_fits) {
      int cols, rows;
      Size(cols, rows);
      bool unknown = cols == 0 && rows == 0;
      size_fits = unknown || (cols >= video::kColumns && rows >= video::kRows - 1);
      if (size_fits) {
        // One row short, the title row is left out: the programs write nothing else there.
        int hidden = unknown || rows >= video::kRows ? -1 : 0;
        if (hidden != style.hidden_row) shown.valid = false;
        style.hidden_row = hidden;
        decoder.rows_above = hidden == 0 ? 1 : 0;
        break;
      }
      // A program on its way out does not wait for the terminal to grow.
      if (hangup::Ending()) break;
      if (cols != notice_cols || rows != notice_rows) Write(SizeNotice(cols, rows));
      notice_cols = cols;
      notice_rows = rows;
      shown.valid = false;
      AwaitWakeup();
      // Keys typed at the notice were not typed at the program's screen.
      DiscardInput();
      TakeWakeups();
      hangup::EndIfRequested();
    }
    notice_cols = notice_rows = -1;
    Write(term::RenderFrame(shown, video::Page(), video::GetCursor(), style));
  }

  // Ctrl+Z means nothing to the programs: as in every full-screen program it suspends this
  // one (the terminal given back; resumed, the screen is painted afresh). The keys typed
  // before it are handed first, those after it once the program is resumed.
  void Hand(std::vector<kbd::KeyEvent>& events) {
    for (const kbd::KeyEvent& key : events) {
      if ((key.word & 0xFF) == 0x1A && (key.shift & kbd::kCtrl)) {
        HandBacklog();
        ::raise(SIGTSTP);
        continue;
      }
      backlog.push_back(key);
    }
    events.clear();
    HandBacklog();
  }

  void HandBacklog() {
    for (; !backlog.empty() && !kbd::BufferFull(); backlog.pop_front(), ++keys_handed)
      kbd::Press(backlog.front());
  }

  int64_t AltWaitNs() const { return int64_t(Machine().alt_wait_ms) * 1000000; }

  // Reads what the terminal has sent; the keys it decodes to are appended to events.
  void ReadInput(std::vector<kbd::KeyEvent>& events) {
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      decoder.Feed(std::string_view(buf, size_t(n)), events);
      last_input_ns = clock::MonotonicNs();
    }
  }

  // What was typed is read and dropped, an unfinished sequence with it.
  void DiscardInput() {
    std::vector<kbd::KeyEvent> dropped;
    ReadInput(dropped);
    decoder.pending.clear();
  }

  void Pump() override {
    if (!open) return;
    hangup::EndIfRequested();
    if (TakeWakeups()) Present();
    HandBacklog();
    std::vector<kbd::KeyEvent> events;
    ReadInput(events);
    Hand(events);
    if (decoder.Pending() && clock::MonotonicNs() - last_input_ns >= AltWaitNs()) {
      decoder.Expire(events);
      Hand(events);
    }
  }

  void Wait(int64_t until_serial, bool for_key) override {
    if (!open) return;
    if (clock::IsVirtual() && !for_key) {
      clock::Advance(until_serial - clock::Serial());
      Pump();
      return;
    }
    uint64_t before = keys_handed;
    for (;;) {
      Pump();
      if (keys_handed != before) return;
      // -1: no deadline (a virtual clock moves only when a test says so).
      int64_t ns = clock::IsVirtual() ? -1 : clock::NanosUntil(until_serial);
      if (ns == 0) return;
      if (decoder.Pending()) {
        int64_t esc = std::max<int64_t>(0, last_input_ns + AltWaitNs() - clock::MonotonicNs());
        if (ns < 0 || esc < ns) ns = esc;
      }
      timespec timeout{time_t(ns / 1000000000), long(ns % 1000000000)};
      pollfd fds[2] = {{fd, POLLIN, 0}, {wake_read, POLLIN, 0}};
      if (::ppoll(fds, 2, ns < 0 ? nullptr : &timeout, nullptr) < 0 && errno != EINTR) return;
      if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) HungUp();
    }
  }

  // Keys typed so far still pass the keyboard as they would have when typed (its hook sees
  // them), then whatever the type-ahead buffer could not take is dropped.
  void DropTyped() override {
    if (!open) return;
    Pump();
    backlog.clear();
    decoder.pending.clear();
  }

  void Bell() override {
    if (open) Write("\a");
  }

  void Shutdown(const std::string& last_words) override {
    if (!open) return;
    open = false;
    term::GiveTerminalBack();
    Write(PlainLines(last_words, style.utf8));
    ::close(fd);
    ::close(wake_read);
    ::close(wake_write);
  }
};

// The character set of the user's locale is UTF-8. The program's own locale stays "C".
bool LocaleIsUtf8() {
  std::string was = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::string(nl_langinfo(CODESET)) == "UTF-8";
  std::setlocale(LC_CTYPE, was.c_str());
  return utf8;
}

}  // namespace

std::unique_ptr<Backend> OpenTerminal(std::string& error) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("needs a terminal to show its screen, and there is none (/dev/tty: ") +
            std::strerror(errno) + ")";
    return nullptr;
  }
  termios saved{};
  if (!::isatty(fd) || ::tcgetattr(fd, &saved) != 0) {
    error = "needs a terminal to show its screen, and /dev/tty is not one";
    ::close(fd);
    return nullptr;
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  term::Style style = term::StyleOf(std::getenv("TERM"), std::getenv("COLORTERM"));
  if (!style.cup) {
    const char* name = std::getenv("TERM");
    error = std::string("needs a terminal that can move its cursor, and ") +
            (name && *name ? "TERM=" + std::string(name) + " cannot" : "TERM is not set");
    ::close(fd);
    return nullptr;
  }
  style.monochrome = video::Segment() == 0xB000;
  const char* no_colour = std::getenv("NO_COLOR");
  style.colourless = no_colour && *no_colour;
  style.utf8 = LocaleIsUtf8();
  term::TakeTerminal(fd, saved, RawSettings(saved), TakeBytes(style), GiveBackBytes(style),
                     wake[1]);
  auto terminal = std::make_unique<Terminal>(fd, wake, style);
  // One row short of the PC's screen: the terminal is asked to grow by it (xterm and others
  // do when they allow it; a resize then follows).
  int cols, rows;
  terminal->Size(cols, rows);
  if (rows == video::kRows - 1 && cols >= video::kColumns)
    terminal->Write("\x1b[8;" + std::to_string(video::kRows) + ";" + std::to_string(cols) + "t");
  struct sigaction winch {};
  ::sigaction(SIGWINCH, nullptr, &winch);
  terminal->resizes_signalled = winch.sa_handler != SIG_IGN;
  return terminal;
}

}  // namespace pc
