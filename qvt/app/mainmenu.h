// The main screen with its bar of nine commands.
#pragma once

#include <cstdint>

namespace qvt {

// The main loop: each pass rebuilds the main screen, runs the bar of buttons 11-19 and the
// command chosen. Never returns; the quit command ends the program.
[[noreturn]] void MainMenu();

}  // namespace qvt
