// Jobs drawn as PDF: the preview program reads the job on its input and writes the PDF on its
// output, in a process of its own, so that no program of the PC carries the drawing libraries.
#include "platform/printer_pdf.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

namespace pc::printer {

namespace {

constexpr auto kLongest = std::chrono::seconds(30);

// Installed, the preview program stands beside this program's own file; in the build tree it
// is the one the build made.
std::string PreviewProgram() {
  std::error_code ec;
  const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && ::access((own.parent_path() / "qvtpreview").c_str(), X_OK) == 0)
    return (own.parent_path() / "qvtpreview").string();
  return QVT_PREVIEW_PROGRAM;
}

// Feeds the job in and reads the PDF out at the same time, so neither side waits on a full
// pipe; false when the deadline passes first. Closes in.
bool Exchange(int in, int out, const std::string& job, std::string& pdf) {
  const auto deadline = std::chrono::steady_clock::now() + kLongest;
  size_t sent = 0;
  bool ended = false;
  while (!ended) {
    pollfd fds[2] = {{out, POLLIN, 0}, {in, POLLOUT, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const int n = ::poll(fds, in >= 0 ? 2 : 1, int(left.count()));
    if (n < 0 && errno != EINTR) break;
    if (n <= 0) continue;
    if (in >= 0 && fds[1].revents != 0) {
      // A renderer that stops reading gets an error here, not this program a SIGPIPE.
      const ssize_t w = ::send(in, job.data() + sent, job.size() - sent, MSG_NOSIGNAL);
      if (w > 0) sent += size_t(w);
      if ((w < 0 && errno != EINTR && errno != EAGAIN) || sent == job.size()) {
        ::close(in);
        in = -1;
      }
    }
    if (fds[0].revents != 0) {
      char buffer[65536];
      const ssize_t r = ::read(out, buffer, sizeof buffer);
      ended = r == 0;
      if (r < 0 && errno != EINTR) break;
      if (r > 0) pdf.append(buffer, size_t(r));
    }
  }
  if (in >= 0) ::close(in);
  return ended && sent == job.size();
}

}  // namespace

bool DrawAsPdf(const std::string& job, std::string& pdf) {
  pdf.clear();
  const std::string program = PreviewProgram();
  int in[2], out[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  const char* argv[] = {"qvtpreview", "--pdf", "-", "-", nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[1], 0);
    ::dup2(out[1], 1);
    // Its warnings would land on the program's screen.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    ::execv(program.c_str(), const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(in[1]);
  ::close(out[1]);
  if (pid < 0) {
    ::close(in[0]);
    ::close(out[0]);
    return false;
  }
  const bool exchanged = Exchange(in[0], out[0], job, pdf);
  ::close(out[0]);
  if (!exchanged) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const bool drawn =
      exchanged && WIFEXITED(status) && WEXITSTATUS(status) == 0 && pdf.rfind("%PDF-", 0) == 0;
  if (!drawn) pdf.clear();
  return drawn;
}

}  // namespace pc::printer
