// A job's labels put onto the label sheet the user bought: the n-th label the printer would
// have printed into the n-th cell of the sheet, whatever the job's character grid says.
#pragma once

#include "preview/labelsheets.h"
#include "preview/page.h"

namespace preview {

// The labels of the job (the text inside each of its label outlines: page after page, rows
// from the top, each row from the left) in the cells of as many sheets as they fill, on the
// sheet's paper; the pages' labels are the cells. Each label's text stands inside its cell's
// markup margin, at the printer's pitch or, when the largest label of the job would not fit
// there, every label alike in the largest size that fits, the font's aspect kept. Labels
// after the last one with text are the rest of the stock and take no cell. Text outside every
// label is left out and counted in outside.
Document PlaceOnSheet(const Document& job, const Sheet& sheet);

}  // namespace preview
