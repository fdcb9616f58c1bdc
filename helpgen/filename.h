// The syntax test HELPGEN puts every typed file name through before anything looks for it.
#pragma once

#include <string>

namespace helpgen {

// True for a name of 1 to 64 printable characters without the characters DOS refuses in
// names, with a drive colon only after a leading letter, no empty directory, no dot that
// starts a part or doubles within one, and no "\" or ":" at the end.
bool IsFileName(const std::string& name);

}  // namespace helpgen
