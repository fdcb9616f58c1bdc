// Ending on a hangup or another request to end: a program may first write what it holds, at its
// next wait, and then end the normal way.
#pragma once

namespace pc {

// The hook runs after SIGHUP (the terminal was closed) or any other signal that ends the program
// from outside (TERM, INT, QUIT, USR1, ALRM, ...): not in the signal handler but at the
// program's next wait for a key, poll or tick, and then the program ends through
// Exit(128 + the signal) with the terminal given back. The terminal may be gone by then, so
// the hook must not wait for keys. While it runs, another request (TERM, INT, ...) ends the
// program at once; further hangups and broken pipes change nothing. Without a hook these
// signals end the program at once. nullptr removes the hook.
using HangupHook = void (*)();
void SetHangupHook(HangupHook hook);

namespace hangup {

// In the handler of a request to end: true when the signal is left to the next wait (the
// handler then only wakes it), false when it is to end the program now. Async-signal-safe.
bool Defer(int sig);
// At a wait: when a signal was left to it, runs the hook and ends the program.
void EndIfRequested();
// Ends the program on sig by way of the hook; inside the hook it ends at once.
[[noreturn]] void End(int sig);
// From the signal on: the program is on its way out.
bool Ending();
// No hook and no signal, as at a program's start.
void Reset();

}  // namespace hangup

}  // namespace pc
