// A page image as an 8-bit grey PNG: a page of black text on white paper with faint outlines
// needs no colour, and a third of the bytes to compress goes three times as fast.
#pragma once

#include <cairo.h>

#include <string>

namespace preview {

// The image surface (CAIRO_FORMAT_RGB24) as a PNG of its luminance, compressed for speed;
// false when libpng fails.
bool WriteGreyPng(cairo_surface_t* surface, std::string& png);

}  // namespace preview
