// The terminal given back on every way out: signals, exit, suspend and resume, resize.
#include "platform/terminal_guard.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/hangup.h"

namespace pc::term {

namespace {

// Everything a signal handler needs, set before the handlers are installed. The handlers
// only read it and use async-signal-safe calls.
struct Held {
  int fd = -1, wake_fd = -1;
  termios saved{}, raw{};
  std::string take, give_back;
  volatile sig_atomic_t taken = 0;
};
Held g_held;

// Every signal whose default action ends the process, apart from the real-time ones (whose
// numbers are known only at run time) and SIGKILL, which cannot be caught. A fault of the
// program itself ends it at once: it cannot go on to its next wait.
constexpr int kFaults[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
// The others come from outside (kill, a timer or limit, a closed terminal or pipe) and end the
// program by way of its hangup hook, so that it keeps what it holds. SIGXFSZ is ignored while
// a program runs: a write past the limit fails as on a full disk.
constexpr int kEndRequests[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,   SIGUSR2,
                                SIGPIPE, SIGALRM,   SIGTERM, SIGSTKFLT, SIGXCPU,
                                SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,     SIGPWR};
struct sigaction g_previous[NSIG];
bool g_installed[NSIG];

void Release() {
  if (!g_held.taken) return;
  g_held.taken = 0;
  WriteAll(g_held.fd, g_held.give_back);
  ::tcsetattr(g_held.fd, TCSADRAIN, &g_held.saved);
  ::tcflush(g_held.fd, TCIFLUSH);
}

void Retake() {
  ::tcsetattr(g_held.fd, TCSADRAIN, &g_held.raw);
  WriteAll(g_held.fd, g_held.take);
  g_held.taken = 1;
}

void Wake(char event) {
  ssize_t ignored = ::write(g_held.wake_fd, &event, 1);
  (void)ignored;
}

// Gives the terminal back, then lets the signal do what it did before we came.
void OnFatal(int sig) {
  Release();
  ::sigaction(sig, &g_previous[sig], nullptr);
  ::raise(sig);
}

// A request to end: a program with a hangup hook ends at its next wait, which is woken here.
void OnEndRequest(int sig) {
  if (!hangup::Defer(sig)) {
    OnFatal(sig);
    return;
  }
  int saved_errno = errno;
  Wake(kEndRequested);
  errno = saved_errno;
}

void OnSuspend(int) {
  int saved_errno = errno;
  Release();
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);  // stops here; SIGCONT normally takes the terminal again
  if (!g_held.taken) {
    Retake();
    Wake(kResumed);
  }
  struct sigaction again {};
  again.sa_handler = OnSuspend;
  again.sa_flags = SA_RESTART | SA_NODEFER;
  ::sigaction(SIGTSTP, &again, nullptr);
  errno = saved_errno;
}

// After a suspend the terminal is taken again. Stopped some other way, the program still has
// its screen, but the shell may have changed the settings meanwhile.
void OnResume(int) {
  int saved_errno = errno;
  if (g_held.taken)
    ::tcsetattr(g_held.fd, TCSADRAIN, &g_held.raw);
  else
    Retake();
  Wake(kResumed);
  errno = saved_errno;
}

void OnResize(int) {
  int saved_errno = errno;
  Wake(kResized);
  errno = saved_errno;
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART | SA_NODEFER;
  ::sigemptyset(&action.sa_mask);
  if (::sigaction(sig, &action, &g_previous[sig]) != 0) return;
  // A signal the program was told to ignore (nohup, a shell without job control) stays so.
  if (g_previous[sig].sa_handler == SIG_IGN) {
    ::sigaction(sig, &g_previous[sig], nullptr);
    return;
  }
  g_installed[sig] = true;
}

// A program that leaves through exit() still gives the terminal back.
void AtExit() {
  Release();
}

}  // namespace

void TakeTerminal(int fd, const termios& saved, const termios& raw, const std::string& take,
                  const std::string& give_back, int wake_fd) {
  static bool at_exit_registered = false;
  if (!at_exit_registered) std::atexit(AtExit);
  at_exit_registered = true;
  g_held.fd = fd;
  g_held.wake_fd = wake_fd;
  g_held.saved = saved;
  g_held.raw = raw;
  g_held.take = take;
  g_held.give_back = give_back;
  for (int sig : kFaults) Install(sig, OnFatal);
  for (int sig : kEndRequests) Install(sig, OnEndRequest);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnEndRequest);
  Install(SIGTSTP, OnSuspend);
  Install(SIGCONT, OnResume);
  Install(SIGWINCH, OnResize);
  Retake();
}

void WriteAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= size_t(n);
  }
}

void GiveTerminalBack() {
  Release();
  for (int sig = 1; sig < NSIG; ++sig)
    if (g_installed[sig]) ::sigaction(sig, &g_previous[sig], nullptr);
  for (bool& installed : g_installed) installed = false;
}

}  // namespace pc::term
