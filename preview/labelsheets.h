// Label sheets as they are sold, and the paper sizes they come on, from the label-sheet
// database installed on the system (glabels-data's XML templates), read when asked. Lengths
// are in inches, from the top left corner of the paper.
#pragma once

#include <string>
#include <vector>

namespace preview {

struct Paper {
  std::string id;     // the database's name of the size: "A4", "US-Letter"
  std::string media;  // its PWG media name, as CUPS and IPP take it: "iso_a4_210x297mm"
  double width = 0, height = 0;
};

// One label's place on its sheet: the top left corner of its cell.
struct LabelCell {
  double x = 0, y = 0;
};

struct Sheet {
  std::string brand, part, description;  // "Avery", "L7160", "Address labels"
  Paper paper;
  enum class Shape { kRectangle, kRound, kEllipse, kCd } shape = Shape::kRectangle;
  double width = 0, height = 0;  // a label's size (a round or CD label: its diameter both)
  double corner = 0;             // a rectangle's corner radius
  double margin = 0;             // the markup margin: no text nearer the label's edge
  // Every label of one sheet, in the order they are filled: row by row from the top, each row
  // from the left (all layouts of the sheet together).
  std::vector<LabelCell> cells;
};

// The folder the database is read from: $QVT_LABEL_SHEETS when set (for tests), else where
// glabels-data installs it.
std::string SheetDatabaseFolder();

// The sheet "BRAND PART" (case-insensitive; "Avery L7160"), following its equiv reference;
// false with a one-line reason in error when the database cannot be read or has no such sheet.
bool FindSheet(const std::string& name, Sheet& sheet, std::string& error);

// Every sheet whose brand, part or description holds the word (case-insensitive; the name
// "BRAND PART" as one; all of them for an empty word), sorted by brand and part; false with error when the database cannot be
// read. A sheet whose own entry is broken is left out (FindSheet tells what is wrong with it).
bool ListSheets(const std::string& word, std::vector<Sheet>& sheets, std::string& error);

// A paper size by name ("a4", "letter", "legal", "a5", ...; case-insensitive, libpaper's names
// and the database's); false with error when there is none of that name.
bool FindPaper(const std::string& name, Paper& paper, std::string& error);

// The system's default paper as Debian programs find it (libpaper: PAPERSIZE,
// /etc/papersize), US Letter when it names nothing known.
Paper DefaultPaper();

}  // namespace preview
