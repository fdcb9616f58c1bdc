// Test faults at the steps that change a disk: the n-th step fails with an error number, or
// the process is killed there, so that a test can walk through every point where a program
// may be stopped while it changes its files.
#include <signal.h>

#include "platform/dos_internal.h"

namespace pc::dos {

namespace {

int g_fault_countdown = 0;
detail::StepFault g_fault;
int g_kill_countdown = 0;

}  // namespace

namespace detail {

StepFault BeginStep() {
  if (g_kill_countdown > 0 && --g_kill_countdown == 0) raise(SIGKILL);
  if (g_fault_countdown <= 0 || --g_fault_countdown > 0) return {};
  return g_fault;
}

}  // namespace detail

void FailNthStep(int n, int16_t code, int32_t bytes_first) {
  g_fault_countdown = n;
  g_fault = {code, bytes_first};
}

bool FaultPending() {
  return g_fault_countdown > 0;
}

void KillAtNthStep(int n) {
  g_kill_countdown = n;
}

}  // namespace pc::dos
