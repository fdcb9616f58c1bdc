// A full-screen program run on a pseudo-terminal as a job-control shell runs it: a small
// "shell" leads the terminal's session and the program runs in its own foreground process
// group. What the program sends goes into a real terminal emulator.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc.h"
#include "tests/platform/terminal_vterm.h"

namespace termtest {

// The fields of /proc/<pid>/stat after the command name, from field 3 (the state letter) on;
// nothing when the process is gone.
inline std::vector<std::string> StatFields(pid_t pid) {
  char buf[1024];
  int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY);
  if (fd < 0) return {};
  ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  std::string stat(buf, n > 0 ? size_t(n) : 0);
  size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return {};
  std::istringstream rest(stat.substr(paren + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// How often a process has been put to sleep and woken again, or taken off the processor:
// the context switches of /proc/<pid>/status; -1 when the process is gone.
inline long ContextSwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  if (!status) return -1;
  long total = 0;
  for (std::string line; std::getline(status, line);)
    if (line.find("ctxt_switches:") != std::string::npos)
      total += std::stol(line.substr(line.find(':') + 1));
  return total;
}

struct PtyRun {
  int master = -1;
  pid_t shell = -1, program = -1;
  Emulator term;
  std::string log;  // every byte that reached the terminal
  std::string home;
  int status = -1;  // how the shell (relaying the program) ended
  termios before{};
  // Set in the program's environment over the defaults (TERM=xterm-256color, LANG=C.UTF-8,
  // no COLORTERM or NO_COLOR); a null value unsets the variable.
  std::vector<std::pair<std::string, const char*>> env;

  PtyRun(int rows = 25, int cols = 80) : term(rows, cols) {}
  ~PtyRun() {
    if (shell > 0 && status == -1) {
      if (program > 0) ::kill(program, SIGKILL);
      ::kill(shell, SIGKILL);
      ::waitpid(shell, nullptr, 0);
    }
    if (master >= 0) ::close(master);
    if (!home.empty()) std::filesystem::remove_all(home);
  }

  // Starts main as a full-screen program with a machine of its own under home, which goes
  // when the run does.
  bool Start(const std::function<int()>& main, const std::string& home) {
    this->home = home;
    int rows, cols;
    vterm_get_size(term.vt, &rows, &cols);
    winsize ws{};
    ws.ws_row = uint16_t(rows);
    ws.ws_col = uint16_t(cols);
    int report[2];
    if (::pipe(report) != 0) return false;
    std::filesystem::create_directories(home);
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return false;
    ::tcgetattr(slave, &before);
    shell = ::fork();
    if (shell < 0) return false;
    if (shell == 0) {
      ::close(master);
      ::login_tty(slave);
      RunShell(main, home, env, report[1]);
    }
    ::close(slave);
    ::close(report[1]);
    bool ok = ::read(report[0], &program, sizeof program) == sizeof program;
    ::close(report[0]);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return ok;
  }

  // Reads what the program sends until done() holds; false when time runs out first.
  bool ReadUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (done()) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, int(std::min<long>(left.count(), 50))) > 0) Drain();
    }
  }
  bool ShowsText(const std::string& text, int timeout_ms = 10000) {
    return ReadUntil([&] { return term.Text().find(text) != std::string::npos; }, timeout_ms);
  }

  void Drain() {
    char buf[8192];
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0) {
      log.append(buf, size_t(n));
      term.Feed(std::string_view(buf, size_t(n)));
    }
  }

  void Send(std::string_view bytes) { (void)!::write(master, bytes.data(), bytes.size()); }

  void Resize(int rows, int cols) {
    term.Resize(rows, cols);
    winsize ws{};
    ws.ws_row = uint16_t(rows);
    ws.ws_col = uint16_t(cols);
    ::ioctl(master, TIOCSWINSZ, &ws);
  }

  // Waits for the program's end, taking in the rest of its output.
  bool WaitExit(int timeout_ms = 10000) {
    bool ended = ReadUntil(
        [&] {
          int st;
          if (::waitpid(shell, &st, WNOHANG) != shell) return false;
          status = st;
          return true;
        },
        timeout_ms);
    Drain();
    return ended;
  }

  // How many bytes sent to the program wait unread in the terminal.
  int Queued() const {
    int tty = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    int queued = -1;
    if (tty >= 0 && ::ioctl(tty, FIONREAD, &queued) != 0) queued = -1;
    if (tty >= 0) ::close(tty);
    return queued;
  }

  // The program's state letter in /proc (R, S, T for stopped...).
  char State() const {
    std::vector<std::string> fields = StatFields(program);
    return fields.empty() ? '?' : fields[0][0];
  }

  // The terminal's settings are back to what they were before the program took it.
  bool SettingsRestored() const {
    termios now{};
    ::tcgetattr(master, &now);
    return now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag &&
           now.c_lflag == before.c_lflag && now.c_cflag == before.c_cflag;
  }

 private:
  [[noreturn]] static void RunShell(const std::function<int()>& main, const std::string& home,
                                    const std::vector<std::pair<std::string, const char*>>& env,
                                    int report) {
    ::setenv("QVT_HOME", home.c_str(), 1);
    ::unsetenv("QVT_MACHINE");
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    ::unsetenv("NO_COLOR");
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    for (const auto& [name, value] : env)
      value ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
    pid_t program = ::fork();
    if (program == 0) {
      // Into a process group of its own, and that group into the foreground.
      ::setpgid(0, 0);
      ::signal(SIGTTOU, SIG_IGN);
      ::tcsetpgrp(STDIN_FILENO, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
      char arg0[] = "test";
      char* argv[] = {arg0, nullptr};
      ::_exit(pc::RunProgram({"TEST.EXE", true}, 1, argv, main));
    }
    (void)!::write(report, &program, sizeof program);
    int st = 0;
    while (::waitpid(program, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(st)) ::_exit(WEXITSTATUS(st));
    ::signal(WTERMSIG(st), SIG_DFL);
    ::kill(::getpid(), WTERMSIG(st));
    ::_exit(128 + WTERMSIG(st));
  }
};

}  // namespace termtest
