// The main screen with its bar of nine commands, and the main module's search along the PATH.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// The main loop: each pass rebuilds the main screen, runs the bar of buttons 11-19 and the
// command chosen. Never returns; the quit command ends the program.
[[noreturn]] void MainMenu();

// The file in the current directory or along the DOS PATH, as the full name it was found
// under; empty when it is nowhere.
std::string FindOnPath(const std::string& name);

}  // namespace qvt
