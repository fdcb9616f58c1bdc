// import: a new label file from a CSV or vCard file of another program, written as the Import
// of the main menu writes one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "labeltool/import_source.h"

namespace labeltool {

// What the command line asks to import.
struct ImportRequest {
  ColumnChoice columns;
  bool split = false;  // more than 300 labels go into several files
  std::string source;  // a path on this machine
  std::string name;    // the new label file, named as every FILE of the program
};

// The words after "import": the request, or nothing with the usage error's text in why.
std::optional<ImportRequest> ReadImportWords(const std::vector<std::string>& words,
                                             std::string& why);

// Reads the source, starts the PC's label program without a screen and writes the label
// file(s). The exit code: 0 when every label is in place, 1 when nothing was written; every
// refusal is one line on standard error, and so is the count of characters written in another
// form than they had.
int Import(const ImportRequest& request);

}  // namespace labeltool
