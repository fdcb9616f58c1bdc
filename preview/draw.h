// The pages drawn with cairo: white sheets, faint label outlines where the job tells of them,
// the text in DejaVu Sans Mono at the printer's pitch.
#pragma once

#include <string>

#include "preview/page.h"

namespace preview {

// One page as a PNG image at dpi dots an inch; false when cairo could not draw it.
bool DrawPng(const Page& page, double dpi, std::string& png);
// Every page in one PDF document; false when cairo could not draw it.
bool DrawPdf(const Document& doc, std::string& pdf);
// Lets go of the fonts cairo and fontconfig keep for the whole process, before it ends or
// between jobs; no cairo object may be alive then.
void ReleaseFonts();

}  // namespace preview
