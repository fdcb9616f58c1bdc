// Ending on a hangup or another request to end by way of the program's hook.
#include "platform/hangup.h"

#include <signal.h>

#include <atomic>

#include "platform/errors.h"

namespace pc {

namespace {

std::atomic<HangupHook> g_hook{nullptr};  // lock-free, so a signal handler may read it
volatile sig_atomic_t g_signal = 0;       // the signal the program ends on; 0 before
bool g_hook_running = false;

static_assert(std::atomic<HangupHook>::is_always_lock_free);

}  // namespace

void SetHangupHook(HangupHook hook) {
  g_hook = hook;
}

namespace hangup {

bool Defer(int sig) {
  if (g_hook.load() == nullptr) return false;
  if (g_signal == 0) {
    g_signal = sig;
    return true;
  }
  // Closing a terminal window hangs up more than once (the shell passes the hangup on, and the
  // kernel sends it again once the shell has gone), and a pipe that has gone breaks at every
  // write of the hook: only another request to end cuts the hook short.
  return sig == SIGHUP || sig == SIGPIPE;
}

void EndIfRequested() {
  if (g_signal != 0 && !g_hook_running) End(g_signal);
}

void End(int sig) {
  if (g_signal == 0) g_signal = sig;
  if (!g_hook_running) {
    g_hook_running = true;
    if (HangupHook hook = g_hook.load()) hook();
  }
  Exit(128 + g_signal);
}

bool Ending() {
  return g_signal != 0;
}

void Reset() {
  g_hook = nullptr;
  g_signal = 0;
  g_hook_running = false;
}

}  // namespace hangup

}  // namespace pc
