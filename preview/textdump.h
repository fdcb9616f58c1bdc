// The text dump of a document: each page's characters on the printer's grid of lines and
// columns, so that columns, copies, margins and page breaks can be read and compared.
#pragma once

#include <string>

#include "preview/page.h"

namespace preview {

// Per page a header line "--- page N of M: SET, PAPER ---" and the page's lines from its top
// edge, each from the left edge of the printable area, in UTF-8, trailing blanks and blank
// lines at the end left out. A run's characters take one cell each (two at double width).
// A page of a label sheet shows, after its header, each cell that holds text: a line
// "-- cell N --" (N its place in the sheet's order of cells) and the label's lines from its
// top left corner.
std::string TextDump(const Document& doc);
// One page of the dump: page number of count.
std::string DumpPage(const Page& page, size_t number, size_t count, CommandSet set);

}  // namespace preview
