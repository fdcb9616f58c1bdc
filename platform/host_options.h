// --help and --version: the two Linux options every program of the suite answers before its PC
// starts, so that they change no terminal and touch no file.
#pragma once

#include <optional>
#include <string>

namespace pc {

// When the first argument is exactly "--help" or "--version", writes the usage text or the line
// "NAME (label suite) VERSION" to standard output and gives the exit code to end with: 0, or 1
// when standard output could not take it. Any other command line (every DOS option) is left to
// the program: no value.
std::optional<int> AnswerHostOption(int argc, char** argv, const std::string& name,
                                    const std::string& usage);

}  // namespace pc
