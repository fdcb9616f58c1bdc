// Items of the program's own text files (language file, configuration): separated by a comma
// or a line end; blanks in front are skipped; an item that begins with a double quote runs to
// the next double quote and may hold commas and blanks, and whatever follows the closing quote
// up to the next separator is ignored. Unquoted items lose their trailing blanks.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// The next item of the file open in the slot. Past the end of the file raises 62 and gives
// the empty text.
std::string ReadItem(int16_t slot);
// The next item as a number (its leading digits, as the program reads numbers).
int16_t ReadIntItem(int16_t slot);

}  // namespace qvt
