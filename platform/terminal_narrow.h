// Code page 437 on a terminal whose character set is not UTF-8: line drawing through the
// terminal's own alternate character set where it has one, everything else as plain ASCII.
#pragma once

#include <cstdint>

namespace pc::term {

// The VT100 line-drawing character (the key of terminfo's acsc) that stands for the code:
// a corner, a line, a crossing, a block; 0 when the code is no line-drawing character.
char LineDrawingOf(uint8_t code);

// The nearest ASCII character: a letter without its accent, '+' '-' '|' for frames, '#' for
// blocks; always one printable byte.
char AsciiOf(uint8_t code);

}  // namespace pc::term
