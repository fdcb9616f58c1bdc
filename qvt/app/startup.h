// How the label program comes up, in a fixed order: each step relies on the ones before it.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// The memory the program needs beyond its own block.
constexpr int32_t kMemoryNeeded = 104000;

// Start-up from the fatal-error handler to the last step before the main screen. Ends the
// program (pc::Exit) when memory is short or a file it needs is missing or damaged.
void StartUp();

// The steps that can be run and tested on their own.
bool EnoughMemory(int32_t obtainable_bytes);
std::string ProgramDirectory();
void SelectColourScheme();
void SetMenuColours();
void ApplySettings();

// Leaves the program as the quit command does: files closed, the printer time-out and the
// clipboard saved, the farewell text shown; ends with exit code 0.
[[noreturn]] void LeaveProgram();
// When the terminal is closed or the program is told to end: keeps what leaving would keep (the
// changed index of the open label file, the last print job, the clipboard, the printer
// time-out), without a screen.
void KeepWorkOnHangup();

// The label program: start-up, then the main screen until the user leaves.
int QvtMain();

}  // namespace qvt
