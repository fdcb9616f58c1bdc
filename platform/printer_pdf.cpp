// Jobs drawn as PDF: the preview program reads the job on its input and writes the PDF on its
// output, in a process of its own, so that no program of the PC carries the drawing libraries
// nor the label-sheet database. It also names the paper a sheet comes on.
#include "platform/printer_pdf.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <vector>

namespace pc::printer {

namespace {

constexpr auto kLongest = std::chrono::seconds(30);

std::string g_stand_in;  // a test's stand-in for the preview program

// The preview program's name as installed, which its error lines begin with.
constexpr char kInstalledName[] = "qvt-preview";

// Installed, the preview program stands beside this program's own file; in the build tree it
// is the one the build made.
std::string PreviewProgram() {
  if (!g_stand_in.empty()) return g_stand_in;
  std::error_code ec;
  const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && ::access((own.parent_path() / kInstalledName).c_str(), X_OK) == 0)
    return (own.parent_path() / kInstalledName).string();
  return QVT_PREVIEW_PROGRAM;
}

// Feeds the job in and reads the output (the PDF) at the same time, so neither side waits on a
// full pipe; false when the deadline passes first. Closes in.
bool Exchange(int in, int out, const std::string& job, std::string& output) {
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
      if (r > 0) output.append(buffer, size_t(r));
    }
  }
  if (in >= 0) ::close(in);
  return ended && sent == job.size();
}

// The first line the program wrote on its error output, without the program's name before it.
std::string FirstLine(int fd) {
  char buffer[512];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  std::string line(buffer, size_t(n > 0 ? n : 0));
  line = line.substr(0, line.find('\n'));
  const std::string prefix = std::string(kInstalledName) + ": ";
  if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
  return line;
}

// Runs the preview program with the arguments, the input on its standard input; true when it
// ended well within the time, with what it wrote in output. Its error output is kept in a file
// of memory, where it can neither block the program nor reach the screen; its first line in
// error.
bool RunPreview(const std::vector<std::string>& args, const std::string& input, std::string& output,
                std::string& error) {
  output.clear();
  error.clear();
  const std::string program = PreviewProgram();
  std::vector<char*> argv{const_cast<char*>(kInstalledName)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int in[2], out[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  const int errors = ::memfd_create("qvtpreview-errors", MFD_CLOEXEC);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[1], 0);
    ::dup2(out[1], 1);
    ::dup2(errors >= 0 ? errors : ::open("/dev/null", O_WRONLY), 2);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[1]);
  ::close(out[1]);
  if (pid < 0) {
    ::close(in[0]);
    ::close(out[0]);
    if (errors >= 0) ::close(errors);
    return false;
  }
  const bool exchanged = Exchange(in[0], out[0], input, output);
  ::close(out[0]);
  if (!exchanged) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (errors >= 0) {
    error = FirstLine(errors);
    ::close(errors);
  }
  return exchanged && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The options that name the paper, as the preview program takes them.
std::vector<std::string> PaperOptions(const DrawnPaper& paper) {
  std::vector<std::string> options;
  if (!paper.sheet.empty()) options.insert(options.end(), {"--sheet", paper.sheet});
  if (!paper.size.empty()) options.insert(options.end(), {"--paper", paper.size});
  return options;
}

}  // namespace

bool FindMedia(DrawnPaper& paper, std::string& error) {
  std::vector<std::string> args{"--media"};
  for (std::string& option : PaperOptions(paper)) args.push_back(std::move(option));
  std::string answer;
  const bool ran = RunPreview(args, "", answer, error);
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  if (ran && !answer.empty() && answer.find_first_of(" \t\r\n") == std::string::npos) {
    paper.media = answer;
    return true;
  }
  if (ran || error.empty()) error = PreviewProgram() + " --media gave no paper name";
  return false;
}

bool DrawAsPdf(const std::string& job, const DrawnPaper& paper, std::string& pdf) {
  std::vector<std::string> args{"--no-outlines"};
  for (std::string& option : PaperOptions(paper)) args.push_back(std::move(option));
  args.insert(args.end(), {"--pdf", "-", "-"});
  std::string warning;
  const bool drawn = RunPreview(args, job, pdf, warning) && pdf.rfind("%PDF-", 0) == 0;
  if (!drawn) pdf.clear();
  return drawn;
}

void UsePreviewProgram(const std::string& path) {
  g_stand_in = path;
}

}  // namespace pc::printer
