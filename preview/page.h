// What a job puts on paper: pages of placed text runs, the sheet they are on and the label
// outlines the job's own settings tell of.
#pragma once

#include <string>
#include <vector>

namespace preview {

enum class CommandSet { kEpson, kLaserJet };

// How a run's characters look. Lengths are in inches.
struct TextStyle {
  double advance = 0.1;   // from one character to the next
  double line = 1.0 / 6;  // the height of the character cell: the line spacing
  double points = 10.5;   // the size of the font
  bool bold = false, italic = false, underline = false, condensed = false, double_width = false;
  bool operator==(const TextStyle&) const = default;
};

// Characters side by side in one style; x and y are the top left corner of the first cell,
// in inches from the top left corner of the sheet.
struct TextRun {
  double x = 0, y = 0;
  TextStyle style;
  std::u32string text;
};

// The room a label takes on the sheet. A job's own label takes its gaps to the neighbours,
// shared with them, and is drawn inside its edges; a label sheet's cell is the label itself,
// drawn on its edge in its shape (a round label is an ellipse of equal sides).
struct LabelOutline {
  double x, y, width, height;
  enum class Shape { kRoom, kRectangle, kEllipse } shape = Shape::kRoom;
  double corner = 0;  // a rectangle's corner radius
  bool operator==(const LabelOutline&) const = default;
};

struct Page {
  std::string paper;  // what the text dump calls the sheet
  double width = 8.5, height = 11;
  // The character grid of the text dump: its top left corner and cell size, in inches.
  double grid_left = 0.25, grid_top = 0, column = 0.1, line = 1.0 / 6;
  std::vector<TextRun> runs;
  std::vector<LabelOutline> labels;
  bool sheet = false;  // the labels are a label sheet's cells, each holding one label of the job
};

struct Document {
  CommandSet set = CommandSet::kEpson;
  std::vector<Page> pages;  // at least one
  long unknown = 0;         // commands the reader did not know and skipped
  long outside = 0;         // characters outside every label, left out when put onto a sheet
  std::string error;        // the job went past what the reader takes; the pages are not whole
};

}  // namespace preview
