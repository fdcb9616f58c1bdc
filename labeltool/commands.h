// The program's commands, each run on the PC after its start without a screen: a command reads
// its own words, then runs and gives the exit code.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace labeltool {

struct Command {
  const char* name;
  const char* usage;  // its line of the usage text, after the program's name
  // Reads the words after the command's name: its run, or nothing with the usage error's text
  // in why.
  std::function<int()> (*read_words)(const std::vector<std::string>& words, std::string& why);
};

// export [--csv | --vcard | --json] FILE: every label, in key order, on standard output.
inline constexpr const char* kExportUsage = "export [--csv | --vcard | --json] FILE";
std::function<int()> ReadExportCommand(const std::vector<std::string>& words, std::string& why);
// list FILE: a line a label.
inline constexpr const char* kListUsage = "list FILE";
std::function<int()> ReadListCommand(const std::vector<std::string>& words, std::string& why);
// import [--header] [--key COLUMNS] [--lines COLUMNS] [--split] SOURCE NAME: a new label file
// from a CSV or vCard file (import.h).
std::function<int()> ReadImportCommand(const std::vector<std::string>& words, std::string& why);

}  // namespace labeltool
