// LAB7PSET: one form field edited alone and checked as the cursor leaves it, a number within
// its range or an entry of a list; the set-up screen and the print run's own values use them.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// Edits field n with help context help; its value, or -1 (message 8 shown) when the field is
// blank or its number lies outside min-max. A blank field is refused although it reads as 0.
int16_t NumberField(int16_t n, int16_t help, int16_t min, int16_t max);
// Edits field n with help context help; its text, or "-" (message 8 shown) when the text is
// not an entry of list, whose entries stand between backslashes ("\1\2\").
std::string ListField(int16_t n, int16_t help, const std::string& list);

}  // namespace qvt
