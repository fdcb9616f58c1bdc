// The search along the DOS PATH for a file the program needs beside it: the print run looks
// for the print queue's program this way.
#pragma once

#include <string>

namespace qvt {

// The file in the current directory or along the DOS PATH, as the full name it was found
// under; empty when it is nowhere.
std::string FindOnPath(const std::string& name);

}  // namespace qvt
