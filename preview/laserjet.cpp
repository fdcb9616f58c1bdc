// The LaserJet reader: PCL commands by their grammar and text on letter paper or the paper
// given, with the automatic page break after the text length.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "preview/charsets.h"
#include "preview/reader.h"
#include "preview/sheets.h"

namespace preview {

namespace {

constexpr uint8_t kEsc = 27;
constexpr double kPageLeft = 0.25;  // the logical page starts a quarter inch into the paper
constexpr double kEps = 1e-9;

// How far a label reaches left of its first character.
constexpr double kLabelLead = 0.08;

// A line whose text was placed by left margins: a line of a row of labels.
struct ColumnLine {
  size_t page;
  double y, height;
  std::vector<double> columns;  // the margins set on it, inches from the logical page's edge
};

struct LaserJet {
  Document doc;
  Filler fill{doc};
  bool landscape = false;
  double vmi = 1.0 / 6, hmi = 0.1, points = 12;
  bool bold = false, italic = false, underline = false, roman8 = true;
  double top = 0.5, bottom = 0;          // the text area, inches from the top of the page
  double margin = 0;                     // inches from the logical page's left edge
  double x = 0, y = 0;                   // the cursor: the top left corner of the next cell
  std::vector<double> columns;           // the margins set on the current line
  std::vector<ColumnLine> column_lines;  // of the pages not finished yet
  double pad = 0;                        // the share of the gaps of the last row of labels
  std::string paper = "letter";          // upright
  double paper_width = 8.5, paper_height = 11;
};

// The current line's margins kept, before the cursor leaves it.
void EndLine(LaserJet& p) {
  if (p.columns.empty()) return;
  p.column_lines.push_back({p.fill.page, p.y, p.vmi, std::move(p.columns)});
  p.columns.clear();
}

double PageWidth(const LaserJet& p) {
  return p.landscape ? p.paper_height : p.paper_width;
}
double PageHeight(const LaserJet& p) {
  return p.landscape ? p.paper_width : p.paper_height;
}

void SetBlankPage(LaserJet& p) {
  p.fill.blank.width = PageWidth(p);
  p.fill.blank.height = PageHeight(p);
  p.fill.blank.paper =
      PaperName(p.paper, PageWidth(p), PageHeight(p)) + (p.landscape ? " landscape" : " portrait");
}

// The default text area: the top margin, and half an inch left free at the bottom.
void DefaultTextArea(LaserJet& p) {
  p.top = 0.5;
  p.bottom = PageHeight(p) - 0.5;
  p.y = p.top;
}

void Reset(LaserJet& p) {
  p.landscape = false;
  p.vmi = 1.0 / 6;
  p.hmi = 0.1;
  p.points = 12;
  p.bold = p.italic = p.underline = false;
  p.roman8 = true;
  p.margin = p.x = 0;
  DefaultTextArea(p);
  SetBlankPage(p);
}

void NewPage(LaserJet& p) {
  EndLine(p);
  ++p.fill.page;
  p.y = p.top;
  p.x = p.margin;
  SetBlankPage(p);
}

bool PageStarted(const LaserJet& p) {
  return PageMade(p.fill, p.fill.page);
}

void LineFeed(LaserJet& p) {
  EndLine(p);
  p.y += p.vmi;
  if (p.y + kEps >= p.bottom) NewPage(p);  // the next line would be below the text area
}

void Print(LaserJet& p, char32_t ch) {
  TextStyle s;
  s.advance = p.hmi;
  s.line = p.vmi;
  s.points = p.points;
  s.bold = p.bold;
  s.italic = p.italic;
  s.underline = p.underline;
  // Text past the right edge of the paper or below it is lost, as on the printer.
  if (kPageLeft + p.x + s.advance <= PageWidth(p) + kEps && p.y + p.vmi <= PageHeight(p) + kEps)
    PutChar(p.fill, ch, kPageLeft + p.x, p.y, s);
  p.x += s.advance;
}

// One parameter of a parameterised command: ESC, its introducer, its group, the value and the
// parameter letter (upper case); false for a command the reader does not act on.
bool Apply(LaserJet& p, char intro, char group, double value, char letter) {
  const int n = int(std::clamp(value, -1e6, 1e6));
  const std::string key = std::string(1, intro) + (group ? std::string(1, group) : "") + letter;
  if (key == "&lO") {
    p.landscape = n == 1 || n == 3;
    p.margin = p.x = 0;  // the orientation resets the margins and the text area
    DefaultTextArea(p);
    SetBlankPage(p);
  } else if (key == "&lE") {
    p.top = std::clamp(value * p.vmi, 0.0, PageHeight(p));
    p.bottom = std::max(p.top, PageHeight(p) - 0.5);
    p.y = std::max(p.y, p.top);
  } else if (key == "&lF") {
    if (value >= 1) p.bottom = p.top + value * p.vmi;
  } else if (key == "&lC") {  // in 1/48 inch; a line taller than the page is not taken
    if (value >= 0 && value / 48 <= PageHeight(p)) p.vmi = value / 48;
  } else if (key == "&lD") {
    if (value * PageHeight(p) >= 1) p.vmi = 1 / value;
  } else if (key == "&aL") {
    if (value * p.hmi < PageWidth(p)) {
      p.margin = std::max(0.0, value * p.hmi);
      p.x = std::max(p.x, p.margin);
      p.columns.push_back(p.margin);
    }
  } else if (key == "(U" && (n == 10 || n == 8)) {
    p.roman8 = n == 8;
  } else if (key == "(sH") {
    if (value > 0) p.hmi = 1 / std::clamp(value, 0.1, 100.0);
  } else if (key == "(sV") {
    if (value > 0) p.points = std::min(value, 999.0);
  } else if (key == "(sS") {
    p.italic = n & 1;
  } else if (key == "(sB") {
    p.bold = value > 0;
  } else if (key == "&dD") {
    p.underline = true;
  } else if (key == "&d@") {
    p.underline = false;
  } else if (key != "(sP" && key != "(sT") {
    return false;
  }
  return true;
}

// A parameterised command from its ESC: its parameters one by one, and the data of a binary
// one skipped; where the reading goes on.
size_t Parameterised(LaserJet& p, std::string_view job, size_t at) {
  const char intro = job[at + 1];
  size_t i = at + 2;
  char group = 0;
  if (i < job.size() && job[i] >= 0x60 && job[i] <= 0x7E) group = job[i++];
  while (true) {
    const size_t start = i;
    if (i < job.size() && (job[i] == '+' || job[i] == '-')) ++i;
    while (i < job.size() && (std::isdigit(uint8_t(job[i])) || job[i] == '.')) ++i;
    const std::string digits(job.substr(start, i - start));
    double value = 0;
    try {
      if (!digits.empty()) value = std::stod(digits);
    } catch (const std::exception&) {  // "+", "." alone, or out of range: no number
    }
    if (i >= job.size() || job[i] < 0x40 || job[i] > 0x7E) {
      ++p.doc.unknown;  // no parameter letter: the command is broken off here
      return i;
    }
    const char raw = job[i++];
    const bool last = raw <= 0x5E;
    const char letter = last ? raw : char(raw - 0x20);
    if (letter == 'W' || (intro == '&' && group == 'p' && letter == 'X')) {
      ++p.doc.unknown;  // data follows: skipped with the command
      const size_t length = size_t(std::clamp(value, 0.0, double(job.size())));
      i = std::min(job.size(), i + length);
    } else if (!Apply(p, intro, group, value, letter)) {
      ++p.doc.unknown;
    }
    if (last) return i;
    // A combined command goes on while a value or a parameter letter follows.
    if (i >= job.size()) return i;
    const char next = job[i];
    if (!(std::isdigit(uint8_t(next)) || next == '+' || next == '-' || next == '.' ||
          (next >= 0x40 && next <= 0x7E)))
      return i;
  }
}

size_t Command(LaserJet& p, std::string_view job, size_t at) {
  if (at + 1 >= job.size()) {
    ++p.doc.unknown;
    return job.size();
  }
  const uint8_t c = uint8_t(job[at + 1]);
  if (c >= 0x21 && c <= 0x2F) return Parameterised(p, job, at);
  if (c == 'E') {
    if (PageStarted(p)) ++p.fill.page;  // the reset prints what is on the page
    Reset(p);
  } else if (c == '9') {
    p.margin = 0;
  } else {
    ++p.doc.unknown;
  }
  return at + 2;
}

// The outlines of one row of labels: lines [first, last] of the column lines, the gaps above
// and below shared with the rows beside it; a row alone on its page takes the share (pad) of
// the row before, so that its labels are as the others are.
void AddRow(LaserJet& p, size_t first, size_t last, Page& sheet) {
  double& pad = p.pad;
  const std::vector<ColumnLine>& lines = p.column_lines;
  std::vector<double> columns;
  for (size_t k = first; k <= last; ++k)
    columns.insert(columns.end(), lines[k].columns.begin(), lines[k].columns.end());
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end(),
                            [](double a, double b) { return std::abs(a - b) < kEps; }),
                columns.end());
  const size_t page = lines[first].page;
  const double top = lines[first].y, bottom = lines[last].y + lines[last].height;
  if (last + 1 < lines.size() && lines[last + 1].page == page)
    pad = std::clamp((lines[last + 1].y - bottom) / 2, 0.0, 0.5);
  else if (first > 0 && lines[first - 1].page == page)
    pad = std::clamp((top - (lines[first - 1].y + lines[first - 1].height)) / 2, 0.0, 0.5);
  for (size_t k = 0; k < columns.size(); ++k) {
    const double width = k + 1 < columns.size() ? columns[k + 1] - columns[k]
                         : k > 0                ? columns[k] - columns[k - 1]
                                                : sheet.width - 2 * kPageLeft - columns[k];
    sheet.labels.push_back(
        {kPageLeft + columns[k] - kLabelLead, top - pad, width, bottom - top + 2 * pad});
  }
}

// The outlines of a page the printer has left, from its column lines, which it then lets go
// of: rows of labels are the runs of column lines that follow one another line by line.
void AddOutlines(LaserJet& p, size_t number, Page& sheet) {
  std::vector<ColumnLine>& lines = p.column_lines;
  size_t end = 0;
  while (end < lines.size() && lines[end].page <= number) ++end;
  for (size_t first = 0; first < end;) {
    size_t last = first;
    while (last + 1 < end && lines[last + 1].page == lines[first].page &&
           std::abs(lines[last + 1].y - lines[last].y - lines[last].height) < 1e-6)
      ++last;
    if (lines[first].page == number) AddRow(p, first, last, sheet);
    first = last + 1;
  }
  lines.erase(lines.begin(), lines.begin() + long(end));
}

}  // namespace

Document ReadLaserJet(std::string_view job, const std::optional<Paper>& paper,
                      const PageSink* sink) {
  LaserJet p;
  p.doc.set = CommandSet::kLaserJet;
  p.fill.sink = sink;
  p.fill.finish = [&p](size_t number, Page& page) { AddOutlines(p, number, page); };
  if (paper) {
    p.paper = paper->id;
    p.paper_width = paper->width;
    p.paper_height = paper->height;
  }
  Reset(p);
  for (size_t i = 0; i < job.size() && p.doc.error.empty();) {
    const uint8_t b = uint8_t(job[i]);
    if (b == kEsc) {
      i = Command(p, job, i);
      continue;
    }
    ++i;
    switch (b) {
      case '\r':
        p.x = p.margin;
        break;
      case '\n':
        LineFeed(p);
        break;
      case '\f':
        NewPage(p);
        break;
      case '\b':
        p.x = std::max(p.margin, p.x - p.hmi);
        break;
      case '\t': {  // stops every eight columns from the left margin
        const double column = 8 * p.hmi;
        p.x = p.margin + (std::floor((p.x - p.margin) / column + kEps) + 1) * column;
        break;
      }
      case 14:
      case 15:
        break;  // the secondary and primary font: the same one here
      default:
        if (b < 32 || b == 127) {
          ++p.doc.unknown;
        } else if (b < 128 || !p.roman8) {
          Print(p, Cp437(b));
        } else if (char32_t ch = Roman8(b)) {
          Print(p, ch);
        } else {
          p.x += p.hmi;  // a code without a character takes its room
        }
    }
    if (p.fill.page >= kMaxPages) CurrentPage(p.fill);  // sets the error
  }
  EndLine(p);
  FinishPages(p.fill);
  return std::move(p.doc);
}

}  // namespace preview
