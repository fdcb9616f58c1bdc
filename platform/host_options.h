// The Linux options of the suite's programs, answered before the PC starts, so that they change
// no terminal and touch no file: --help, --version, and a refusal of any other "--" word.
#pragma once

#include <optional>
#include <string>

namespace pc {

// When the first argument is exactly "--help" or "--version", writes the usage text or the line
// "NAME (label suite) VERSION" to standard output and gives the exit code to end with: 0, or 1
// when standard output could not take it. Any other command line: no value.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const std::string& name,
                                       const std::string& usage);

// For a program whose only Linux options are --help and --version: those answered as above, and
// an argument that begins with "--" and is neither refused with RefuseOption. Every DOS option
// ("/L") and DOS file name is left to the program: no value.
std::optional<int> AnswerHostOption(int argc, char** argv, const std::string& name,
                                    const std::string& usage);

// The line "NAME: unknown option OPTION (try --help)" on standard error; the exit code 2.
int RefuseOption(const std::string& name, const std::string& option);

}  // namespace pc
