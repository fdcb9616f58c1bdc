// The search along the DOS PATH for a file the program needs beside it.
#include "qvt/printing/findonpath.h"

#include "platform/machine.h"
#include "console/files.h"
#include "console/strings.h"

namespace qvt {

std::string FindOnPath(const std::string& name) {
  // The leading ";" makes the first directory the empty one: the current directory.
  const std::string path = ";" + pc::Machine().dos_path;
  int16_t position = 1;
  // Every entry is tried, the last one too when it is a single character.
  while (size_t(position) <= path.size()) {
    std::string dir = console::NextToken(position, path, ";");
    if (!dir.empty() && dir.back() != ':' && dir.back() != '\\') dir += '\\';
    if (console::FileExists(dir + name)) return dir + name;
  }
  return {};
}

}  // namespace qvt
