// The 24 code-page-437 characters of labels that the Epson's USA set lacks, and how each
// printer is sent them.
#pragma once

#include <string>
#include <string_view>

#include "qvt/printer/styles.h"

namespace qvt {

// The text with each of those characters as the printer type takes it: on the Epson
// ESC "R" set code ESC "R" 0, the character in the international set that holds it and the
// USA set again; on the LaserJet its code in the symbol set given, the byte itself in PC-8.
std::string NationalCharacters(const std::string& text, SymbolSet symbols);
// The same, added to the end of out.
void AppendNationalCharacters(std::string& out, std::string_view text, SymbolSet symbols);

}  // namespace qvt
