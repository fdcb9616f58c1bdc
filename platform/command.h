// The command interpreter: a command line runs a program of the PC as COMMAND.COM would run it,
// and no shell ever sees the line.
#pragma once

#include <string>

namespace pc {

// The program that the first word of a command names, as COMMAND.COM looks for it: a word
// with a drive or a directory names one place, any other is looked for in the current directory
// and then in each directory of the PATH; a word without an extension is tried with .COM and
// then .EXE, and only those two extensions name programs. Returns the program's DOS name, empty
// when there is none.
std::string FindProgram(const std::string& word);

// Runs a command line: its first word (up to a blank, a tab or a "/") names the program, whose
// file is a link to a host program. That program is started in the current DOS directory with
// the rest of the line as its arguments, split at blanks and tabs. What it writes appears as
// console text. Returns its exit code; -1, after writing "Bad command or file name" on the
// console, when the word names no program that can run.
int RunCommand(const std::string& line);

}  // namespace pc
