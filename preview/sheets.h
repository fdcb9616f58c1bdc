// The pages of a document as a reader fills them: a page is made when the first character
// lands on it, so paper fed after the last character makes none, and a runaway is an error.
// Given a sink, the filler hands each page on once the printer has left it and lets it go, so
// that a job of any length holds one page at a time.
#pragma once

#include <functional>
#include <string>

#include "preview/page.h"

namespace preview {

// Where a reader's finished pages go, in order.
using PageSink = std::function<void(Page& page)>;

struct Filler {
  explicit Filler(Document& filled) : doc(filled) {}
  Document& doc;    // its pages: those not handed on yet
  size_t page = 0;  // the sheet the printer is on
  Page blank;       // what a new page starts as
  // The reader's last touch to a page it has left (its outlines), given the page's number.
  std::function<void(size_t number, Page& page)> finish;
  const PageSink* sink = nullptr;  // none: every page stays in the document
  size_t handed = 0;               // the pages handed on: the number of doc.pages.front()
};

// The page the printer is on, made with the blank pages before it on first use; nullptr when
// that would pass kMaxPages, with the document's error set.
Page* CurrentPage(Filler& f);
// Whether the page of that number has been made.
bool PageMade(const Filler& f, size_t number);
// One character at x, y (inches from the sheet's corner), joined to the run before it when it
// follows on in the same style; false past kMaxPages.
bool PutChar(Filler& f, char32_t ch, double x, double y, const TextStyle& style);
// At the end of the job: gives the document its one blank page when nothing was printed, and
// finishes every page left (and hands it on).
void FinishPages(Filler& f);
// How the text dump names a paper: "A4 8.27 x 11.69 in", to a hundredth of an inch.
std::string PaperName(const std::string& name, double width, double height);

}  // namespace preview
