// A page image as an 8-bit grey PNG: a page of black text on white paper with faint outlines
// needs no colour, and a third of the bytes to compress goes three times as fast.
#pragma once

#include <cairo.h>

#include <string>

namespace preview {

// A surface of ink alone (CAIRO_FORMAT_A8, 0 none, 255 full) as a PNG of black ink on white
// paper, compressed for speed; false when libpng fails. The surface's bytes are turned into
// the grey in place, so it is spent.
bool WriteInkPng(cairo_surface_t* ink, std::string& png);

}  // namespace preview
