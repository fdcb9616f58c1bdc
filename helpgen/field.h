// The input fields of HELPGEN's dialogue: a text edited in place at a fixed screen position.
#pragma once

#include <cstdint>
#include <string>

namespace helpgen {

// Edits text (its length is the field's) at row, col (1-based) in the attribute, with the
// cursor shown, until Enter (true) or Esc (false). Typed characters go in at the cursor
// (Insert switches between inserting and overwriting); Backspace, Delete, Home, End, Left and
// Right work as usual.
bool EditField(std::string& text, int16_t row, int16_t col, int16_t attr);

}  // namespace helpgen
