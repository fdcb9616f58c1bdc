// A job's labels put onto the label sheet the user bought: the n-th label the printer would
// have printed into the n-th cell of the sheet, whatever the job's character grid says.
#pragma once

#include <string>

#include "preview/labelsheets.h"
#include "preview/page.h"
#include "preview/sheets.h"

namespace preview {

// The labels of the job (the text inside each of its label outlines: page after page, rows
// from the top, each row from the left) in the cells of as many sheets as they fill, on the
// sheet's paper; the pages' labels are the cells. Each label's text stands inside its cell's
// markup margin, at the printer's pitch or, when the largest label of the job would not fit
// there, every label alike in the largest size that fits, the font's aspect kept. Labels
// after the last one with text are the rest of the stock and take no cell. Text outside every
// label is left out and counted in outside.
Document PlaceOnSheet(const Document& job, const Sheet& sheet);

// The same a page of the job at a time, in two rounds over the job's pages: the first
// measures the labels (how many there are to the last with text, the room the largest
// takes), the second places them, handing on each sheet as it is filled.
class SheetPlacer {
 public:
  // A room on the page, in inches.
  struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
  };

  explicit SheetPlacer(const Sheet& sheet);
  void Measure(const Page& page);
  // After the first round: the sheets the labels fill, the characters outside every label,
  // and the error line's text when the sheets are too many ("" when they are not).
  size_t Sheets() const;
  long Outside() const { return outside_; }
  std::string Error() const;
  void Place(const Page& page, const PageSink& sink);
  // Hands on the last sheet, or the one empty sheet of a job without labels.
  void Finish(const PageSink& sink);

 private:
  void HandOn(const PageSink& sink);

  Sheet sheet_;
  Page blank_;         // a sheet without text
  size_t seen_ = 0;    // the labels measured
  size_t labels_ = 0;  // those to the last with text, which take cells
  long outside_ = 0;
  Box extent_;  // of the labels' text, each from its own outline's corner
  bool empty_ = true;
  double scale_ = 1;
  size_t placed_ = 0, handed_ = 0;
  Page current_;  // the sheet being filled
};

}  // namespace preview
