#include "preview/sheet_commands.h"

#include <algorithm>
#include <cstdio>

#include "platform/host_options.h"
#include "preview/labelsheets.h"

namespace preview {
namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "qvt-preview: %s\n", message.c_str());
  return 1;
}

// A word that looks like an option of the program but is none of its options: refused like
// any other such word on the program's command line.
bool IsUnknownOption(const std::string& word) {
  static const char* const kOptions[] = {
      "--text",   "--pdf",   "--png",      "--epson",       "--laserjet", "--sheet",  "--paper",
      "--sheets", "--media", "--outlines", "--no-outlines", "--help",     "--version"};
  return word.starts_with("--") &&
         std::find(std::begin(kOptions), std::end(kOptions), word) == std::end(kOptions);
}

int Print(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return 0;
  return Fail("standard output: cannot be written");
}

// Sizes in the paper's own measure: inches for a paper named in inches (the US sizes),
// millimetres for the rest.
bool InInches(const Paper& paper) {
  return paper.media.ends_with("in");
}

std::string Number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) s.pop_back();
  return s;
}

std::string Size(double width, double height, bool in_inches) {
  const double scale = in_inches ? 1 : 25.4;
  const int decimals = in_inches ? 3 : 1;
  return Number(width * scale, decimals) + " x " + Number(height * scale, decimals) +
         (in_inches ? " in" : " mm");
}

const char* ShapeWord(Sheet::Shape shape) {
  switch (shape) {
    case Sheet::Shape::kRound:
      return " round";
    case Sheet::Shape::kEllipse:
      return " oval";
    case Sheet::Shape::kCd:
      return " CD";
    case Sheet::Shape::kRectangle:
      break;
  }
  return "";
}

// One line a sheet, in columns: name, paper, labels a sheet, a label's size, description.
int ListMatching(const std::string& word) {
  std::vector<Sheet> sheets;
  std::string error;
  if (!ListSheets(word, sheets, error)) return Fail(error);
  if (sheets.empty()) return Fail("no label sheet holds \"" + word + "\"");
  std::vector<std::vector<std::string>> rows;
  for (const Sheet& s : sheets) {
    const bool inches = InInches(s.paper);
    rows.push_back(
        {s.brand + " " + s.part,
         s.paper.id == "Other" ? Size(s.paper.width, s.paper.height, inches) : s.paper.id,
         std::to_string(s.cells.size()) + (s.cells.size() == 1 ? " label" : " labels"),
         Size(s.width, s.height, inches) + ShapeWord(s.shape), s.description});
  }
  std::vector<size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c)
      line +=
          c + 1 < row.size() ? row[c] + std::string(widths[c] - row[c].size() + 2, ' ') : row[c];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return Print(text);
}

// The PWG media name of the sheet's paper, else the named paper's, else the system's.
int NameMedia(const std::vector<std::string>& args) {
  std::string sheet_name, paper_name;
  bool sheet_given = false, paper_given = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (IsUnknownOption(a)) return pc::RefuseOption("qvt-preview", a);
    bool& given = a == "--sheet" ? sheet_given : paper_given;
    if ((a != "--sheet" && a != "--paper") || given)
      return Fail("--media takes only --sheet NAME and --paper NAME, each once (try --help)");
    if (i + 1 >= args.size()) return Fail(a + " needs a name (try --help)");
    given = true;
    (a == "--sheet" ? sheet_name : paper_name) = args[++i];
  }
  std::string error;
  Paper paper;
  if (sheet_given) {
    Sheet sheet;
    if (!FindSheet(sheet_name, sheet, error)) return Fail(error);
    paper = sheet.paper;
  } else if (paper_given) {
    if (!FindPaper(paper_name, paper, error)) return Fail(error);
  } else {
    paper = DefaultPaper();
  }
  return Print(paper.media + "\n");
}

}  // namespace

std::optional<int> AnswerSheetQuestion(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  if (args[0] == "--sheets") {
    if (args.size() == 2 && IsUnknownOption(args[1]))
      return pc::RefuseOption("qvt-preview", args[1]);
    if (args.size() > 2 || (args.size() == 2 && args[1].starts_with("--")))
      return Fail("--sheets takes one word at most (try --help)");
    return ListMatching(args.size() == 2 ? args[1] : "");
  }
  // --media leads, so that the --sheet and --paper after it are its own.
  if (args[0] == "--media") return NameMedia(args);
  return std::nullopt;
}

}  // namespace preview
