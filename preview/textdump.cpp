// The page dump: characters placed on a grid of the page's first pitch and line spacing.
#include "preview/textdump.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "preview/charsets.h"

namespace preview {

namespace {

std::vector<std::u32string> Grid(const Page& page) {
  // A grid finer than a hundredth of an inch would only spread the text out.
  const double column = std::max(page.column, 0.01), line = std::max(page.line, 0.01);
  std::vector<std::u32string> rows;
  for (const TextRun& run : page.runs) {
    // A run's characters take whole cells one after the other: condensed text stays readable,
    // double width takes two.
    const long start = std::lround((run.x - page.grid_left) / column);
    const long cells = std::max(1L, std::lround(run.style.advance / column));
    const long row = std::lround((run.y - page.grid_top) / line);
    for (size_t k = 0; k < run.text.size(); ++k) {
      const long col = start + long(k) * cells;
      if (col < 0 || row < 0) continue;
      if (rows.size() <= size_t(row)) rows.resize(size_t(row) + 1);
      std::u32string& text = rows[size_t(row)];
      if (text.size() <= size_t(col)) text.resize(size_t(col) + 1, U' ');
      if (run.text[k] != U' ') text[size_t(col)] = run.text[k];  // a blank covers nothing
    }
  }
  return rows;
}

}  // namespace

std::string TextDump(const Document& doc) {
  std::string out;
  const char* set = doc.set == CommandSet::kLaserJet ? "LaserJet" : "Epson";
  for (size_t p = 0; p < doc.pages.size(); ++p) {
    const Page& page = doc.pages[p];
    out += "--- page " + std::to_string(p + 1) + " of " + std::to_string(doc.pages.size()) + ": " +
           set + ", " + page.paper + " ---\n";
    std::vector<std::u32string> rows = Grid(page);
    for (std::u32string& row : rows) row.erase(row.find_last_not_of(U' ') + 1);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    for (const std::u32string& row : rows) {
      for (char32_t ch : row) AppendUtf8(out, ch);
      out += '\n';
    }
  }
  return out;
}

}  // namespace preview
