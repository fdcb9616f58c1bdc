// The file name syntax test of HELPGEN.
#include "helpgen/filename.h"

#include <cctype>
#include <cstdint>

namespace helpgen {

// One pass checks each character against its predecessor and whether the current path part already
// has a dot.
bool IsFileName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  bool dot_in_part = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const char before = i > 0 ? name[i - 1] : '\0';
    // Unsigned, so codes from 128 up pass even where char is signed.
    if (uint8_t(c) < '!' || std::string("\"/[]*?|<>+=;,").find(c) != std::string::npos)
      return false;
    if (c == ':' && (i != 1 || !std::isalpha(uint8_t(before)))) return false;
    if (c == '\\' && before == '\\') return false;
    if (c == '\\') dot_in_part = false;
    if (c == '.') {
      // A.B\C.D passes, A.B.C fails at its second dot, ..\X at its first.
      if (i == 0 || before == '\\' || before == ':' || dot_in_part) return false;
      dot_in_part = true;
    }
  }
  // The empty name has already returned, so back() exists.
  return name.back() != ':' && name.back() != '\\';
}

}  // namespace helpgen
