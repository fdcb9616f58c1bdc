// The page dump: characters placed on a grid of the page's first pitch and line spacing.
#include "preview/textdump.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "preview/charsets.h"

namespace preview {

namespace {

// The runs' characters on a grid of cells of the given size from the corner given.
std::vector<std::u32string> Grid(const std::vector<TextRun>& runs, double left, double top,
                                 double column, double line) {
  // A grid finer than a hundredth of an inch would only spread the text out.
  column = std::max(column, 0.01);
  line = std::max(line, 0.01);
  std::vector<std::u32string> rows;
  for (const TextRun& run : runs) {
    // A run's characters take whole cells one after the other: condensed text stays readable,
    // double width takes two.
    const long start = std::lround((run.x - left) / column);
    const long cells = std::max(1L, std::lround(run.style.advance / column));
    const long row = std::lround((run.y - top) / line);
    for (size_t k = 0; k < run.text.size(); ++k) {
      const long col = start + long(k) * cells;
      if (col < 0 || row < 0) continue;
      if (rows.size() <= size_t(row)) rows.resize(size_t(row) + 1);
      std::u32string& text = rows[size_t(row)];
      if (text.size() <= size_t(col)) text.resize(size_t(col) + 1, U' ');
      if (run.text[k] != U' ') text[size_t(col)] = run.text[k];  // a blank covers nothing
    }
  }
  for (std::u32string& row : rows) row.erase(row.find_last_not_of(U' ') + 1);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

void Append(std::string& out, const std::vector<std::u32string>& rows) {
  for (const std::u32string& row : rows) {
    for (char32_t ch : row) AppendUtf8(out, ch);
    out += '\n';
  }
}

// A label sheet's page: each cell that holds text, by its number on the sheet, and its label
// from the label's own top left corner, on the grid of its first run.
void AppendCells(std::string& out, const Page& page) {
  for (size_t c = 0; c < page.labels.size(); ++c) {
    const LabelOutline& cell = page.labels[c];
    std::vector<TextRun> runs;
    for (const TextRun& run : page.runs)
      if (run.x >= cell.x && run.x < cell.x + cell.width && run.y >= cell.y &&
          run.y < cell.y + cell.height)
        runs.push_back(run);
    if (runs.empty()) continue;
    double left = runs.front().x, top = runs.front().y;
    for (const TextRun& run : runs) {
      left = std::min(left, run.x);
      top = std::min(top, run.y);
    }
    const TextStyle& s = runs.front().style;
    out += "-- cell " + std::to_string(c + 1) + " --\n";
    Append(out, Grid(runs, left, top, s.double_width ? s.advance / 2 : s.advance, s.line));
  }
}

}  // namespace

std::string DumpPage(const Page& page, size_t number, size_t count, CommandSet set) {
  std::string out = "--- page " + std::to_string(number) + " of " + std::to_string(count) + ": " +
                    (set == CommandSet::kLaserJet ? "LaserJet" : "Epson") + ", " + page.paper +
                    " ---\n";
  if (page.sheet)
    AppendCells(out, page);
  else
    Append(out, Grid(page.runs, page.grid_left, page.grid_top, page.column, page.line));
  return out;
}

std::string TextDump(const Document& doc) {
  std::string out;
  for (size_t p = 0; p < doc.pages.size(); ++p)
    out += DumpPage(doc.pages[p], p + 1, doc.pages.size(), doc.set);
  return out;
}

}  // namespace preview
