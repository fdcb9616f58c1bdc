// The pages of a document as a reader fills them: a page is made when the first character
// lands on it, so paper fed after the last character makes none, and a runaway is an error.
#pragma once

#include <string>

#include "preview/page.h"

namespace preview {

struct Filler {
  Document& doc;
  size_t page = 0;  // the sheet the printer is on
  Page blank;       // what a new page starts as
};

// The page the printer is on, made with the blank pages before it on first use; nullptr when
// that would pass kMaxPages, with the document's error set.
Page* CurrentPage(Filler& f);
// One character at x, y (inches from the sheet's corner), joined to the run before it when it
// follows on in the same style; false past kMaxPages.
bool PutChar(Filler& f, char32_t ch, double x, double y, const TextStyle& style);
// Gives the document its one blank page when nothing was printed.
void FinishPages(Filler& f);
// How the text dump names a paper: "A4 8.27 x 11.69 in", to a hundredth of an inch.
std::string PaperName(const std::string& name, double width, double height);

}  // namespace preview
