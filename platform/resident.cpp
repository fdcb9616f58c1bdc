// The resident process: its start from the installing run, and its life from tick to tick.
#include "platform/resident.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/mcb.h"

namespace pc {

namespace {

volatile sig_atomic_t g_stop = 0;

void AskToStop(int) {
  g_stop = 1;
}

// A PC whose interrupts were off longer than this loses the ticks; a few that came while the
// handler itself ran are still counted.
constexpr int64_t kMostTicksMadeUp = 18;

void Detach() {
  ::setsid();
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
  if (null > 2) ::close(null);
  struct sigaction stop {};
  stop.sa_handler = AskToStop;  // no SA_RESTART: the sleep ends at once
  sigemptyset(&stop.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &stop, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

[[noreturn]] void LiveOn(const std::function<void()>& tick, const std::function<void()>& stop) {
  // The timer of the machine runs in real time, whatever clock the installing run had.
  clock::UseReal();
  int64_t last = clock::Serial();
  while (!g_stop) {
    clock::PassTimeTo(last + 1);
    if (g_stop) break;
    if (!mcb::StillResident()) Exit(0);
    int64_t now = clock::Serial();
    for (last = std::max(last, now - kMostTicksMadeUp); last < now && !g_stop; ++last) tick();
  }
  if (mcb::StillResident()) stop();
  Exit(0);
}

}  // namespace

bool StayResident(const std::function<void()>& tick, const std::function<void()>& stop) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return false;
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    Detach();
    mcb::KeepResident();
    char taken = 1;
    (void)!::write(ready[1], &taken, 1);
    ::close(ready[1]);
    LiveOn(tick, stop);
  }
  ::close(ready[1]);
  char taken = 0;
  ssize_t n;
  while ((n = ::read(ready[0], &taken, 1)) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  return pid > 0 && n == 1;
}

}  // namespace pc
