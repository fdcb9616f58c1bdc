// Keeping the terminal safe while the program runs: it is given back on every way out (a
// fatal signal, exit), handed over and taken again around a suspend, and a resize is noted.
#pragma once

#include <termios.h>

#include <string>

namespace pc::term {

// What the wake-up pipe carries, one byte per event.
constexpr char kResized = 'W', kResumed = 'C', kEndRequested = 'E';

// Takes the terminal at fd: raw settings and the take bytes; give_back undoes both (saved
// holds the settings found). Installs the signal handlers; events go to wake_fd. A signal that
// ends the program from outside (a hangup, kill with any signal but KILL) and that the
// program's hangup hook is to answer only wakes the wait.
void TakeTerminal(int fd, const termios& saved, const termios& raw, const std::string& take,
                  const std::string& give_back, int wake_fd);
// Gives the terminal back as it was found (stray input drained) and removes the handlers.
void GiveTerminalBack();

// Writes every byte to fd; stops early only when the terminal is gone (the hangup then ends
// the program). Safe in a signal handler.
void WriteAll(int fd, const std::string& bytes);

}  // namespace pc::term
