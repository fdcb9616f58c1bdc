// The Epson reader: ESC/P commands and text on continuous stock, shown on 11 inch fanfold
// sheets or the paper given, each holding whole forms, with the label outlines the form length
// and tab stops tell of.
#include <algorithm>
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
constexpr double kPrintable = 8.0;   // inches: 80 columns at 10 cpi
constexpr double kPaperLeft = 0.25;  // the printable area's left edge on 8.5 inch paper
constexpr int kSheetLines = 66;      // 11 inches at 6 lines an inch: the form after a reset
constexpr double kLine = 1.0 / 6;
constexpr double kEps = 1e-9;

// The master-select bits; the single commands set and clear the same bits.
constexpr int kElite = 1, kCondensed = 4, kEmphasized = 8, kDoubleStrike = 16, kDoubleWidth = 32,
              kItalic = 64, kUnderline = 128;

// What a sheet's labels are, taken when its first character is printed.
struct Stock {
  bool known = false;  // the job set a form length
  double margin = 0, pitch = 0;
  int stops = 0, form = 0, skip = 0;
  long first_row = 0;  // lines from the top of the sheet to the first whole form
};

// Sheets of label stock part in the middle of the gap between two labels: the text of a sheet
// starts half the gap below its top edge.
double SheetOffset(int skip) {
  return skip * kLine / 2;
}

// How far a label reaches left of its first character.
constexpr double kLabelLead = 0.08;

struct Epson {
  Document doc;
  Filler fill{doc};
  double x = 0, margin = 0;                         // inches from the printable area's left edge
  std::vector<double> tabs;                         // inches from the left margin
  long long line = 0, form_top = 0, sheet_top = 0;  // lines from the top of the paper
  int form = kSheetLines, skip = 0;
  bool form_set = false;
  int master = 0, national = 0;
  bool fifteen = false, one_line_wide = false;
  std::vector<Stock> stock;
  // The paper the stock is shown on, and the lines it holds.
  std::string paper = "fanfold";
  double paper_width = 8.5, paper_height = 11;
  int paper_lines = kSheetLines;
};

// Characters an inch in the current pitch, double width left out.
double Cpi(const Epson& e) {
  const double base = e.fifteen ? 15 : e.master & kElite ? 12 : 10;
  if (!(e.master & kCondensed) || e.fifteen) return base;
  return base == 10 ? 17.14 : 20;
}

TextStyle StyleOf(const Epson& e) {
  TextStyle s;
  s.double_width = (e.master & kDoubleWidth) || e.one_line_wide;
  s.advance = (s.double_width ? 2 : 1) / Cpi(e);
  s.line = kLine;
  s.points = 10.5;
  s.bold = e.master & (kEmphasized | kDoubleStrike);
  s.italic = e.master & kItalic;
  s.underline = e.master & kUnderline;
  s.condensed = (e.master & kCondensed) && !e.fifteen;
  return s;
}

void DefaultTabs(Epson& e) {
  e.tabs.clear();
  for (int k = 8; k < 80; k += 8) e.tabs.push_back(k / 10.0);
}

// A form longer than the paper gets a sheet of its length.
int SheetLines(const Epson& e) {
  return std::max(e.paper_lines, e.form);
}

void SetBlankSheet(Epson& e) {
  const double inches = std::max(e.paper_height, SheetLines(e) / 6.0);
  e.fill.blank.width = e.paper_width;
  e.fill.blank.height = inches;
  e.fill.blank.paper = PaperName(e.paper, e.paper_width, inches);
}

// The next sheet begins with the form the paper is on.
void NextSheet(Epson& e) {
  e.sheet_top = e.form_top;
  ++e.fill.page;
  SetBlankSheet(e);
}

// Keeps the form and the sheet with the paper: a form that would run past the sheet's end
// starts the next sheet.
void FollowPaper(Epson& e) {
  while (e.line >= e.form_top + e.form) {
    e.form_top += e.form;
    if (e.form_top + e.form > e.sheet_top + SheetLines(e)) NextSheet(e);
  }
}

void LineFeed(Epson& e) {
  ++e.line;
  if (e.skip > 0 && e.line - e.form_top >= e.form - e.skip) e.line = e.form_top + e.form;
  e.one_line_wide = false;
  FollowPaper(e);
}

void FormFeed(Epson& e) {
  e.line = e.form_top + e.form;
  e.x = e.margin;
  e.one_line_wide = false;
  FollowPaper(e);
}

// A form of the given lines from where the paper stands; a form that would run past the end
// of the sheet starts the next one.
void StartForm(Epson& e, int lines, bool set_by_job) {
  e.form = lines;
  e.form_top = e.line;
  e.skip = 0;
  e.form_set = set_by_job;
  if (e.line > e.sheet_top && e.form_top + e.form > e.sheet_top + SheetLines(e))
    NextSheet(e);
  else
    SetBlankSheet(e);
}

void Reset(Epson& e) {
  e.x = e.margin = 0;
  e.master = e.national = 0;
  e.fifteen = e.one_line_wide = false;
  DefaultTabs(e);
  StartForm(e, kSheetLines, false);
}

void NoteStock(Epson& e) {
  if (e.stock.size() <= e.fill.page) e.stock.resize(e.fill.page + 1);
  Stock& s = e.stock[e.fill.page];
  s.known = e.form_set;
  s.margin = e.margin;
  s.pitch = e.tabs.empty() ? 0 : e.tabs.front();
  s.stops = int(e.tabs.size());
  s.form = e.form;
  s.skip = e.skip;
  s.first_row = long((e.form_top - e.sheet_top) % e.form);
  CurrentPage(e.fill)->grid_top = SheetOffset(e.skip);
}

void Print(Epson& e, char32_t ch) {
  const TextStyle style = StyleOf(e);
  if (e.x + style.advance > kPrintable + kEps) {  // a full line: the printer starts the next
    e.x = e.margin;
    LineFeed(e);
  }
  Page* page = CurrentPage(e.fill);
  if (page == nullptr) return;
  if (page->height < e.fill.blank.height) {  // a longer form set at the top of the sheet
    page->height = e.fill.blank.height;
    page->paper = e.fill.blank.paper;
  }
  if (page->runs.empty()) NoteStock(e);
  double y = double(e.line - e.sheet_top) * kLine + page->grid_top;
  // A sheet whose text sits half a gap low ends before its last line once the job sets forms
  // without that gap: the line goes on the next sheet, a form starting with it.
  if (y + kLine > page->height + kEps) {
    e.form_top = e.line;
    NextSheet(e);
    if ((page = CurrentPage(e.fill)) == nullptr) return;
    NoteStock(e);
    y = page->grid_top;
  }
  PutChar(e.fill, ch, kPaperLeft + e.x, y, style);
  e.x += style.advance;
}

void Tab(Epson& e) {
  for (double stop : e.tabs)
    if (e.margin + stop > e.x + kEps) {
      if (e.margin + stop < kPrintable) e.x = e.margin + stop;
      return;
    }
}

void SetBit(Epson& e, int bit, bool on) {
  e.master = on ? e.master | bit : e.master & ~bit;
}

// The length of a command the reader does not act on, from its ESC: the Epson commands'
// parameters and their data; 0 when the job ends inside it.
size_t SkipLength(std::string_view job, size_t at) {
  const size_t left = job.size() - at;
  if (left < 2) return 0;
  const uint8_t c = uint8_t(job[at + 1]);
  auto byte = [&](size_t k) { return k < left ? size_t(uint8_t(job[at + k])) : size_t(0); };
  auto fits = [&](size_t n) { return n <= left ? n : size_t(0); };
  auto until_nul = [&](size_t from) {
    for (size_t k = from; k < left; ++k)
      if (job[at + k] == 0) return k + 1;
    return size_t(0);
  };
  switch (c) {
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':  // bit images: nL nH and the columns
      return left < 4 ? 0 : fits(4 + byte(2) + 256 * byte(3));
    case '*': {
      if (left < 5) return 0;
      const size_t m = byte(2), per = m < 32 ? 1 : m < 64 ? 3 : 6;
      return fits(5 + per * (byte(3) + 256 * byte(4)));
    }
    case '^':
      return left < 5 ? 0 : fits(5 + (byte(2) ? 2 : 1) * (byte(3) + 256 * byte(4)));
    case '(':  // the extended commands: a letter, nL nH and that many bytes
      return left < 5 ? 0 : fits(5 + byte(3) + 256 * byte(4));
    case '&': {  // characters defined by the job: each a three-byte head and its columns
      if (left < 5) return 0;
      size_t k = 5;
      const size_t first = byte(3), last = byte(4);
      for (size_t ch = first; ch <= last && last >= first; ++ch) {
        if (k + 3 > left) return 0;
        k += 3 + 3 * byte(k + 1);
      }
      return fits(k);
    }
    case 'B':
      return until_nul(2);
    case 'b':
      return left < 3 ? 0 : until_nul(3);
    default:
      break;
  }
  // The commands of fixed length by the number of bytes after their letter.
  constexpr std::string_view kOneByte = "JjA3+QxktpSUasIimqrw/% \x19hn", kTwoBytes = "$\\?efc",
                             kThreeBytes = ":X";
  if (kOneByte.find(char(c)) != std::string_view::npos) return fits(3);
  if (kTwoBytes.find(char(c)) != std::string_view::npos) return fits(4);
  if (kThreeBytes.find(char(c)) != std::string_view::npos) return fits(5);
  return 2;
}

// The command at job[at] (an ESC); where the reading goes on.
size_t Command(Epson& e, std::string_view job, size_t at) {
  const size_t left = job.size() - at;
  if (left < 2) {
    ++e.doc.unknown;
    return job.size();
  }
  const uint8_t c = uint8_t(job[at + 1]);
  const int n = left > 2 ? uint8_t(job[at + 2]) : -1;
  switch (c) {
    case '@':
      Reset(e);
      return at + 2;
    case 'E':
    case 'F':
      SetBit(e, kEmphasized, c == 'E');
      return at + 2;
    case 'G':
    case 'H':
      SetBit(e, kDoubleStrike, c == 'G');
      return at + 2;
    case '4':
    case '5':
      SetBit(e, kItalic, c == '4');
      return at + 2;
    case 'M':
      e.fifteen = false;
      SetBit(e, kElite, true);
      return at + 2;
    case 'P':
      e.fifteen = false;
      SetBit(e, kElite, false);
      return at + 2;
    case 'g':
      e.fifteen = true;
      return at + 2;
    case 15:
      SetBit(e, kCondensed, true);
      return at + 2;
    case 14:
      e.one_line_wide = true;
      return at + 2;
    case '2':
      return at + 2;  // 1/6 inch line spacing, the only one read
    case 'O':
      e.skip = 0;
      return at + 2;
    case 'D': {
      std::vector<double> stops;
      size_t k = at + 2;
      for (; k < job.size() && job[k] != 0; ++k)
        if (stops.size() < 32) stops.push_back(uint8_t(job[k]) / Cpi(e));
      if (k == job.size()) break;  // ends inside the list
      e.tabs = stops;
      return k + 1;
    }
    case 'C':
      if (n < 0) break;
      if (n > 0) {
        StartForm(e, n, true);
        return at + 3;
      }
      if (left < 4) break;
      if (job[at + 3] != 0) StartForm(e, 6 * uint8_t(job[at + 3]), true);  // ESC C NUL n: inches
      return at + 4;
    default:
      if (n < 0) break;
      switch (c) {
        case 'l':
          if (n / Cpi(e) < kPrintable) {
            e.margin = n / Cpi(e);
            e.x = std::max(e.x, e.margin);
          }
          return at + 3;
        case '!':
          e.master = n;
          e.fifteen = false;
          return at + 3;
        case 'R':
          e.national = n;
          return at + 3;
        case 'N':
          if (n < e.form) e.skip = n;
          return at + 3;
        case '-':
          SetBit(e, kUnderline, n == 1 || n == '1');
          return at + 3;
        case 'W':
          SetBit(e, kDoubleWidth, n == 1 || n == '1');
          return at + 3;
        default: {
          ++e.doc.unknown;
          const size_t length = SkipLength(job, at);
          return length == 0 ? job.size() : at + length;
        }
      }
  }
  ++e.doc.unknown;  // the job ends inside the command
  return job.size();
}

// The outlines of a sheet the printer has left: the labels of its stock.
void AddOutlines(const Epson& e, size_t number, Page& page) {
  if (number >= e.stock.size()) return;
  const Stock& s = e.stock[number];
  if (!s.known) return;
  int across = 1;
  if (s.pitch > 0)
    for (const TextRun& run : page.runs) {
      const double last = run.x + double(run.text.size() - 1) * run.style.advance;
      const int column = int(std::floor((last - kPaperLeft - s.margin) / s.pitch + kEps)) + 1;
      across = std::max(across, std::min(column, s.stops + 1));
    }
  // Each label takes its whole form, the gap around its text shared with its neighbours.
  const double width = s.pitch > 0 ? s.pitch : kPrintable - s.margin;
  const double sheet_lines = page.height * 6;
  for (long row = s.first_row; row + s.form <= sheet_lines + kEps; row += s.form)
    for (int k = 0; k < across; ++k)
      page.labels.push_back({kPaperLeft + s.margin + k * width - kLabelLead, double(row) * kLine,
                             width, s.form * kLine});
}

}  // namespace

Document ReadEpson(std::string_view job, const std::optional<Paper>& paper, const PageSink* sink) {
  Epson e;
  e.doc.set = CommandSet::kEpson;
  e.fill.sink = sink;
  e.fill.finish = [&e](size_t number, Page& page) { AddOutlines(e, number, page); };
  if (paper) {
    e.paper = paper->id;
    e.paper_width = paper->width;
    e.paper_height = paper->height;
    e.paper_lines = int(std::floor(paper->height * 6 + kEps));
  }
  Reset(e);
  for (size_t i = 0; i < job.size() && e.doc.error.empty();) {
    const uint8_t b = uint8_t(job[i]);
    if (b == kEsc) {
      i = Command(e, job, i);
      continue;
    }
    ++i;
    switch (b) {
      case '\r':
        e.x = e.margin;
        break;
      case '\n':
      case 11:
        LineFeed(e);
        break;
      case '\f':
        FormFeed(e);
        break;
      case '\b':
        e.x = std::max(e.margin, e.x - StyleOf(e).advance);
        break;
      case '\t':
        Tab(e);
        break;
      case 15:
        SetBit(e, kCondensed, true);
        break;
      case 18:
        SetBit(e, kCondensed, false);
        break;
      case 14:
        e.one_line_wide = true;
        break;
      case 20:
        e.one_line_wide = false;
        break;
      default:
        if (b < 32 || b == 127)
          ++e.doc.unknown;
        else
          Print(e, b < 128 ? EpsonNational(e.national, b) : Cp437(b));
    }
  }
  FinishPages(e.fill);
  return std::move(e.doc);
}

}  // namespace preview
