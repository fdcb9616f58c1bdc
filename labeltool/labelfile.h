// A label file opened for reading as the record screen opens it, and its labels read whole.
#pragma once

#include <string>

#include "labeltool/labels.h"

namespace labeltool {

// The DOS name that FILE stands for: FILE itself (typed in UTF-8, as every name on the host)
// when it holds no "/", else the DOS name of that path on this machine. 0, or the exit code
// after the error line has been said.
int DosNameOf(const std::string& file, std::string& dos_name);
// Selects and opens the label file FILE: a DOS name on the PC (C:\QVT\ADDRESS, ADDRESS in the
// current directory, with or without .LBL), or a path on this machine when it holds a "/".
// The file is checked (CheckLabelFile), its lock taken, its format read and its index loaded,
// as the record screen does before it shows a record; the lock holds until the program ends,
// so no other program changes the file while it is read. 0 when open; else the error line has
// been said and the exit code is returned: a file that a running QVT holds is busy.
int OpenLabelFile(const std::string& file);
// Every label of the open file in key order, each read whole (ten lines of sixty characters,
// whatever the format says), in UTF-8.
LabelList ReadLabels();

}  // namespace labeltool
