// Finding a command's program along the PATH and running it as a child process whose output
// goes to the console.
#include "platform/command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/tty.h"

namespace pc {

namespace {

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && Blank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !Blank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

bool IsFile(const std::string& name) {
  int attributes = dos::GetAttributes(name);
  return attributes >= 0 && !(attributes & dos::kAttrDirectory);
}

// The host directory of the current DOS directory; empty when it cannot be read.
std::string HostCurrentDir() {
  int drive = dos::CurrentDrive();
  std::optional<std::string> dir = dos::CurrentDir(drive);
  if (!dir) return {};
  return dos::HostPath(std::string(1, char('A' + drive)) + ":\\" + *dir).value_or("");
}

// Starts the host program with the arguments in dir and copies what it writes to the console
// until it ends; returns its exit code.
int Spawn(const std::string& program, const std::vector<std::string>& args,
          const std::string& dir) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    // The child starts as a program of its own: no signal blocked or ignored for it.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return -1;
  }
  char buffer[4096];
  char last = 0;
  for (;;) {
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A line that a host program ends with a bare LF starts again at the left, as it would on
    // the host's terminal.
    for (ssize_t i = 0; i < n; last = buffer[i++]) {
      if (buffer[i] == '\n' && last != '\r') tty::PutChar('\r');
      tty::PutChar(uint8_t(buffer[i]));
    }
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string FindProgram(const std::string& word) {
  if (word.empty()) return {};
  ScopedErrorHandler quiet(IgnoreErrors);
  std::string name = Upper(word);
  size_t cut = name.find_last_of(":\\");
  std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  std::vector<std::string> extensions = {".COM", ".EXE"};
  if (size_t dot = base.find('.'); dot != std::string::npos) {
    std::string extension = base.substr(dot);
    if (extension != ".COM" && extension != ".EXE") return {};
    extensions = {""};
  }
  std::vector<std::string> dirs = {""};
  if (cut == std::string::npos) {
    size_t start = 0;
    const std::string& path = Machine().dos_path;
    while (start <= path.size()) {
      size_t end = std::min(path.find(';', start), path.size());
      std::string dir = path.substr(start, end - start);
      if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
      if (!dir.empty()) dirs.push_back(dir);
      start = end + 1;
    }
  }
  for (const std::string& dir : dirs)
    for (const std::string& extension : extensions)
      if (IsFile(dir + name + extension)) return dir + name + extension;
  return {};
}

int RunCommand(const std::string& line) {
  size_t start = 0;
  while (start < line.size() && Blank(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !Blank(line[end]) && line[end] != '/') ++end;
  std::string program;
  if (std::string found = FindProgram(line.substr(start, end - start)); !found.empty()) {
    ScopedErrorHandler quiet(IgnoreErrors);
    program = dos::HostPath(found).value_or("");
  }
  if (program.empty() || ::access(program.c_str(), X_OK) != 0) {
    tty::Write("Bad command or file name\r\n");
    return -1;
  }
  // The screen is up to date before the child writes on it.
  CurrentBackend().Present();
  return Spawn(program, SplitAtBlanks(line.substr(end)), HostCurrentDir());
}

}  // namespace pc
