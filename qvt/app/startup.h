// How the label program comes up, in a fixed order: each step relies on the ones before it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qvt {

// The memory the program needs beyond its own block.
constexpr int32_t kMemoryNeeded = 104000;

// Start-up from the fatal-error handler to the last step before the main screen. Ends the
// program (pc::Exit) when memory is short or a file it needs is missing or damaged.
void StartUp();
// The start of a program without a screen on top of the label program's stack: the steps that
// a label file and a print run need (program directory, built-in texts, QVT.CFG, settings and
// printer port, language file, layout fields, the print queue), without colours, key traps,
// clipboard, the configuration's last file or QVT's switches of the command line; no label file
// is selected. laserjet stands for "/LJ". From here a fatal error is told to say_fatal
// (FatalErrorLine) and ends the program with exit code 1.
void StartWithoutScreen(bool laserjet, const std::function<void(const std::string&)>& say_fatal);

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
