// The labels of a job taken out of its pages by their outlines and set into a sheet's cells.
#include "preview/placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "preview/reader.h"
#include "preview/sheets.h"

namespace preview {

namespace {

// One label of the job: its text, from the top left corner of its outline.
using Label = std::vector<TextRun>;

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The outline a point of the page is in: of the labels of its row, the last one that starts
// left of it, so that text running on past its label's right edge stays with that label.
const LabelOutline* OutlineAt(const Page& page, double x, double y) {
  const LabelOutline* found = nullptr;
  for (const LabelOutline& o : page.labels)
    if (y >= o.y && y < o.y + o.height && o.x <= x && (found == nullptr || o.x > found->x))
      found = &o;
  return found;
}

long Printed(std::u32string_view text) {
  return long(text.size() - size_t(std::count(text.begin(), text.end(), U' ')));
}

// The characters [begin, end) of a run, blanks at either end left off, into the label.
void AddPiece(Label& label, const TextRun& run, size_t begin, size_t end, const LabelOutline& o) {
  while (begin < end && run.text[begin] == U' ') ++begin;
  while (end > begin && run.text[end - 1] == U' ') --end;
  if (begin == end) return;
  label.push_back({run.x + double(begin) * run.style.advance - o.x, run.y - o.y, run.style,
                   run.text.substr(begin, end - begin)});
}

// The job's labels in the order they were printed; each character goes with the label its
// cell's middle is in, so a run across labels is split between them.
std::vector<Label> TakeLabels(const Document& job, long& outside) {
  std::vector<Label> labels;
  for (const Page& page : job.pages) {
    const size_t first = labels.size();
    labels.resize(first + page.labels.size());
    for (const TextRun& run : page.runs) {
      const double middle = run.y + run.style.line / 2;
      auto outline = [&](size_t k) {
        return OutlineAt(page, run.x + (double(k) + 0.5) * run.style.advance, middle);
      };
      for (size_t k = 0; k < run.text.size();) {
        const LabelOutline* o = outline(k);
        size_t end = k + 1;
        while (end < run.text.size() && outline(end) == o) ++end;
        if (o == nullptr)
          outside += Printed(std::u32string_view(run.text).substr(k, end - k));
        else
          AddPiece(labels[first + size_t(o - page.labels.data())], run, k, end, *o);
        k = end;
      }
    }
  }
  while (!labels.empty() && labels.back().empty()) labels.pop_back();
  return labels;
}

// What the text of all labels takes, each from its own outline's corner.
Box Extent(const std::vector<Label>& labels) {
  Box box;
  bool first = true;
  for (const Label& label : labels)
    for (const TextRun& run : label) {
      const Box b = {run.x, run.y, run.x + double(run.text.size()) * run.style.advance,
                     run.y + run.style.line};
      if (first) box = b;
      box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
             std::max(box.bottom, b.bottom)};
      first = false;
    }
  return box;
}

// Where a cell's text may stand: inside its markup margin, and inside the curve of a rounded
// corner (which passes inside the margin's corner unless the margin keeps 1 - 1/sqrt(2) of the
// radius) or of a round label (the largest rectangle inside the ellipse of the margin).
Box TextArea(const Sheet& sheet, const LabelCell& cell) {
  if (sheet.shape == Sheet::Shape::kRectangle) {
    const double m = std::max(sheet.margin, sheet.corner * (1 - std::sqrt(0.5)));
    return {cell.x + m, cell.y + m, cell.x + sheet.width - m, cell.y + sheet.height - m};
  }
  const double half_width = std::max(0.0, sheet.width / 2 - sheet.margin) * std::sqrt(0.5);
  const double half_height = std::max(0.0, sheet.height / 2 - sheet.margin) * std::sqrt(0.5);
  const double x = cell.x + sheet.width / 2, y = cell.y + sheet.height / 2;
  return {x - half_width, y - half_height, x + half_width, y + half_height};
}

// The sheet's cells as outlines of their shape.
std::vector<LabelOutline> Cells(const Sheet& sheet) {
  const bool rectangle = sheet.shape == Sheet::Shape::kRectangle;
  std::vector<LabelOutline> cells;
  for (const LabelCell& cell : sheet.cells)
    cells.push_back({cell.x, cell.y, sheet.width, sheet.height,
                     rectangle ? LabelOutline::Shape::kRectangle : LabelOutline::Shape::kEllipse,
                     rectangle ? sheet.corner : 0});
  return cells;
}

}  // namespace

Document PlaceOnSheet(const Document& job, const Sheet& sheet) {
  Document doc;
  doc.set = job.set;
  doc.unknown = job.unknown;
  doc.error = job.error;
  const std::vector<Label> labels = TakeLabels(job, doc.outside);

  Page blank;
  blank.paper = sheet.brand + " " + sheet.part + " on " +
                PaperName(sheet.paper.id, sheet.paper.width, sheet.paper.height);
  blank.width = sheet.paper.width;
  blank.height = sheet.paper.height;
  blank.labels = Cells(sheet);
  blank.sheet = true;
  const size_t per_sheet = sheet.cells.size();
  const size_t sheets =
      per_sheet == 0 ? 1 : std::max<size_t>(1, (labels.size() + per_sheet - 1) / per_sheet);
  if (sheets > kMaxPages) {
    doc.error = "the labels fill more than " + std::to_string(kMaxPages) + " sheets";
    return doc;
  }
  doc.pages.assign(sheets, blank);
  if (per_sheet == 0) {  // a sheet of no labels takes none of them
    for (const Label& label : labels)
      for (const TextRun& run : label) doc.outside += Printed(run.text);
    return doc;
  }

  // One size for all labels: the printer's, or smaller where the largest would not fit.
  const Box extent = Extent(labels), area = TextArea(sheet, sheet.cells.front());
  const double width = extent.right - extent.left, height = extent.bottom - extent.top;
  double scale = 1;
  if (width > 0) scale = std::min(scale, (area.right - area.left) / width);
  if (height > 0) scale = std::min(scale, (area.bottom - area.top) / height);
  for (size_t n = 0; n < labels.size(); ++n) {
    Page& page = doc.pages[n / per_sheet];
    const Box cell = TextArea(sheet, sheet.cells[n % per_sheet]);
    for (const TextRun& run : labels[n]) {
      TextRun placed = run;
      placed.x = cell.left + (run.x - extent.left) * scale;
      placed.y = cell.top + (run.y - extent.top) * scale;
      placed.style.advance *= scale;
      placed.style.line *= scale;
      placed.style.points *= scale;
      page.runs.push_back(std::move(placed));
    }
  }
  return doc;
}

}  // namespace preview
