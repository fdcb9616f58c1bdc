// The PWG media names that printers take for a paper size (FindPaper gives the named ones).
#pragma once

#include <string>

#include "preview/labelsheets.h"

namespace preview {

// A size no list names, such as a roll's or a sheet's own: id "Other", a PWG custom media
// name in millimetres, or in inches when in_inches.
Paper CustomPaper(double width, double height, bool in_inches);

// The self-describing PWG media name of a size: "iso_a4" and 8.27 x 11.69 in gives
// "iso_a4_210x297mm", the shorter side first, in millimetres or inches.
std::string MediaName(const std::string& prefix, double width, double height, bool in_inches);

}  // namespace preview
