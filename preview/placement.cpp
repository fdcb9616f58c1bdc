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

using Box = SheetPlacer::Box;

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

// A page's labels, one to each of its outlines; each character goes with the label its cell's
// middle is in, so a run across labels is split between them.
std::vector<Label> TakeLabels(const Page& page, long& outside) {
  std::vector<Label> labels(page.labels.size());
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
        AddPiece(labels[size_t(o - page.labels.data())], run, k, end, *o);
      k = end;
    }
  }
  return labels;
}

// The box widened to take in what a label's text takes, from its own outline's corner.
void Widen(Box& box, bool& empty, const Label& label) {
  for (const TextRun& run : label) {
    const Box b = {run.x, run.y, run.x + double(run.text.size()) * run.style.advance,
                   run.y + run.style.line};
    if (empty) box = b;
    box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
           std::max(box.bottom, b.bottom)};
    empty = false;
  }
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

SheetPlacer::SheetPlacer(const Sheet& sheet) : sheet_(sheet) {
  blank_.paper = sheet.brand + " " + sheet.part + " on " +
                 PaperName(sheet.paper.id, sheet.paper.width, sheet.paper.height);
  blank_.width = sheet.paper.width;
  blank_.height = sheet.paper.height;
  blank_.labels = Cells(sheet);
  blank_.sheet = true;
}

void SheetPlacer::Measure(const Page& page) {
  for (const Label& label : TakeLabels(page, outside_)) {
    ++seen_;
    if (label.empty()) continue;
    labels_ = seen_;
    Widen(extent_, empty_, label);
    if (sheet_.cells.empty())  // a sheet of no labels takes none of them
      for (const TextRun& run : label) outside_ += Printed(run.text);
  }
}

size_t SheetPlacer::Sheets() const {
  const size_t per_sheet = sheet_.cells.size();
  return per_sheet == 0 ? 1 : std::max<size_t>(1, (labels_ + per_sheet - 1) / per_sheet);
}

std::string SheetPlacer::Error() const {
  return Sheets() > kMaxPages ? "the labels fill more than " + std::to_string(kMaxPages) + " sheets"
                              : "";
}

void SheetPlacer::Place(const Page& page, const PageSink& sink) {
  const size_t per_sheet = sheet_.cells.size();
  if (per_sheet == 0) return;
  if (placed_ == 0) {
    // One size for all labels: the printer's, or smaller where the largest would not fit.
    const Box area = TextArea(sheet_, sheet_.cells.front());
    const double width = extent_.right - extent_.left, height = extent_.bottom - extent_.top;
    if (width > 0) scale_ = std::min(scale_, (area.right - area.left) / width);
    if (height > 0) scale_ = std::min(scale_, (area.bottom - area.top) / height);
    current_ = blank_;
  }
  long outside = 0;  // counted when measured
  for (const Label& label : TakeLabels(page, outside)) {
    if (placed_ >= labels_) return;  // the rest of the stock
    if (placed_ > 0 && placed_ % per_sheet == 0) HandOn(sink);
    const Box cell = TextArea(sheet_, sheet_.cells[placed_ % per_sheet]);
    for (const TextRun& run : label) {
      TextRun placed = run;
      placed.x = cell.left + (run.x - extent_.left) * scale_;
      placed.y = cell.top + (run.y - extent_.top) * scale_;
      placed.style.advance *= scale_;
      placed.style.line *= scale_;
      placed.style.points *= scale_;
      current_.runs.push_back(std::move(placed));
    }
    ++placed_;
  }
}

void SheetPlacer::Finish(const PageSink& sink) {
  if (handed_ == 0 && placed_ == 0) current_ = blank_;
  if (handed_ < Sheets()) HandOn(sink);
}

void SheetPlacer::HandOn(const PageSink& sink) {
  sink(current_);
  ++handed_;
  current_ = blank_;
}

Document PlaceOnSheet(const Document& job, const Sheet& sheet) {
  SheetPlacer placer(sheet);
  for (const Page& page : job.pages) placer.Measure(page);
  Document doc;
  doc.set = job.set;
  doc.unknown = job.unknown;
  doc.error = job.error;
  doc.outside = placer.Outside();
  if (!placer.Error().empty()) {
    doc.error = placer.Error();
    return doc;
  }
  const PageSink keep = [&doc](Page& page) { doc.pages.push_back(std::move(page)); };
  for (const Page& page : job.pages) placer.Place(page, keep);
  placer.Finish(keep);
  return doc;
}

}  // namespace preview
