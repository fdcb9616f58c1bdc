// The pages drawn with cairo: white sheets, faint label outlines where the job tells of them,
// the text in DejaVu Sans Mono at the printer's pitch.
#pragma once

#include <memory>
#include <string>

#include "preview/page.h"

namespace preview {

// One page as a PNG image at dpi dots an inch; false when cairo could not draw it.
bool DrawPng(const Page& page, double dpi, std::string& png);
// Every page in one PDF document; false when cairo could not draw it.
bool DrawPdf(const Document& doc, std::string& pdf);

// A PDF document drawn a page at a time, so that no page need be kept once it is drawn.
class PdfDrawing {
 public:
  // The document's bytes go to pdf, which must outlive the drawing.
  explicit PdfDrawing(std::string& pdf);
  ~PdfDrawing();
  PdfDrawing(const PdfDrawing&) = delete;
  PdfDrawing& operator=(const PdfDrawing&) = delete;
  void Add(const Page& page);
  // Ends the document; false when cairo could not draw it.
  bool Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
// Lets go of the fonts cairo and fontconfig keep for the whole process, before it ends or
// between jobs; no cairo object may be alive then.
void ReleaseFonts();

}  // namespace preview
