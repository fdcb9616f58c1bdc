// Integers as fixed-width texts.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// The digits of n without its sign, right-aligned in 5 places filled with the character whose
// code is fill. Callers cut it further from the right (2 places for dates, 3 for help topics).
std::string CINT2STR(int16_t fill, int16_t n);

}  // namespace qvt
