// Starting and ending a program on the emulated PC.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc {

struct ProgramInfo {
  std::string file;         // the program's file in the suite's directory: "QVT.EXE"
  bool needs_screen = false;  // full-screen program: needs a terminal
  uint16_t paragraphs = 0x1000;  // size of its program block
};

// Boots the machine for one program, runs main and shuts down: reads the profile (a bad one:
// one line, exit code 2), attaches shared memory and takes the program block (refused: one
// line, exit code 1), sets up DOS, and for a full-screen program the terminal (none: one line,
// exit code 1). Every way out (return, Exit, fatal signal) gives the terminal back. A write
// past the file size limit fails as on a full disk.
int RunProgram(const ProgramInfo& info, int argc, char** argv, const std::function<int()>& main);

// The DOS command tail: the program's arguments joined by single blanks.
const std::string& CommandTail();
// The full DOS path of the running program, from the suite's directory.
std::string ProgramPath();
int DosVersion();

// Words for the restored terminal after the screen is gone (farewell text, fatal report).
void SetLastWords(const std::string& text);

// Sets up the machine without a terminal or shared memory: what unit tests start from.
void BootForTest();
// The command tail of a program started by a test.
void SetCommandTail(const std::string& tail);

}  // namespace pc
