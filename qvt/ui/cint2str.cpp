// CINT2STR: integers as right-aligned texts of a fixed width.
#include "qvt/ui/cint2str.h"

#include <cstdlib>

namespace qvt {

std::string CINT2STR(int16_t fill, int16_t n) {
  // Taken in 32 bits, so that -32768 still has digits: 32768.
  std::string text = std::string(4, char(fill)) + std::to_string(std::abs(int32_t(n)));
  return text.substr(text.size() - 5);
}

}  // namespace qvt
