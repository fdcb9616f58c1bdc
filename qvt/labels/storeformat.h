// The label format written into the selected label file's first line, in place.
#pragma once

#include <string>

namespace qvt {

// Rewrites the first line of the selected data file over its old characters with the
// 25-character layout block: the current VersionTag and the whole block, which also brings a
// ".LAB112" file up to date, or, in a file tagged before ".LAB112", its own tag and the 15
// characters of the label format, with message 54. A file that cannot take it stays as it
// was, with message 39 on a write-protected disk, else 16; no error reaches the program's
// error handler.
void StoreFormatInFile(const std::string& block);

}  // namespace qvt
