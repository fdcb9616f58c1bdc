// The program's commands, each run on the PC after its start without a screen. A command gets
// its options (the "--" words the table allows it) and its one FILE, and gives the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace labeltool {

struct Command {
  const char* name;
  const char* usage;                 // its line of the usage text, after the program's name
  std::vector<std::string> options;  // the "--" words it takes, at most one of them
  int (*run)(const std::string& option, const std::string& file);
  // A command that reads the words after its name itself: its run, or nothing with the usage
  // error's text in why. It then has no options above and no run.
  std::function<int()> (*read_words)(const std::vector<std::string>& words,
                                     std::string& why) = nullptr;
};

// export [--csv | --vcard | --json] FILE: every label, in key order, on standard output.
int Export(const std::string& option, const std::string& file);
// list FILE: a line a label.
int List(const std::string& option, const std::string& file);
// import [--header] [--key COLUMNS] [--lines COLUMNS] [--split] SOURCE NAME: a new label file
// from a CSV or vCard file (import.h).
std::function<int()> ReadImportCommand(const std::vector<std::string>& words, std::string& why);

}  // namespace labeltool
