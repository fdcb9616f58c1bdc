// The labels of a file from another program, as import reads them: a CSV file as spreadsheets
// save it, or a vCard file as address books export it, told apart by the file's first line.
// Plain UTF-8 text in, labels in UTF-8 out; nothing of the PC.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace labeltool {

// How the columns of a CSV file become labels: given as the command line has them.
struct ColumnChoice {
  bool header = false;               // --header: the first row names the columns
  std::optional<std::string> key;    // --key: the columns the key is made of
  std::optional<std::string> lines;  // --lines: the columns that are the label's lines
};

// One label of the source. An empty key is made later, as the record screen makes one.
struct SourceLabel {
  std::string key;
  bool marked = false;
  std::vector<std::string> lines;  // one line each: no line break in any of them
  std::string where;               // "label 3" of a CSV file, "line 12" of a vCard file
};

// A label holds at most this many lines.
inline constexpr size_t kMaxLabelLines = 10;

// Whether the text is a vCard file: its first line that is not blank is BEGIN:VCARD.
bool IsVcard(std::string_view text);

// The labels of the text, a vCard file (IsVcard) or else a CSV file, in the order it holds them.
// CSV: every column a line, or the columns of choice.lines; the key from choice.key's columns,
// joined by "," as the record screen joins the parts of a key. A first row that is the header
// qvt-labels export writes ("key,marked,line1,...") gives each label its key, mark and lines.
// vCard: a label a person (exchange::LabelLines), key and mark where the card has them.
// A field or value that holds line breaks gives a line for each of its lines.
// Throws exchange::Error, a line that names where, for what the readers refuse and for more
// than kMaxLabelLines lines (columns) in a label.
std::vector<SourceLabel> ReadSourceLabels(std::string_view text, const ColumnChoice& choice);

}  // namespace labeltool
