// Reading the labels of a CSV or vCard file: which fields become a label's key, mark and lines.
#include "labeltool/import_source.h"

#include <algorithm>

#include "exchange/columns.h"
#include "exchange/csv_reader.h"
#include "exchange/error.h"
#include "exchange/label_lines.h"
#include "exchange/text.h"
#include "exchange/vcard_reader.h"

namespace labeltool {

namespace {

// Which columns of the rows make a label.
struct Columns {
  std::vector<size_t> key, lines;
  std::optional<size_t> marked;
  bool key_as_written = false;  // the export's key column: taken as it is, blanks and all
};

// A row shorter than the table has empty fields at its end.
std::string_view Field(const exchange::Row& row, size_t column) {
  return column < row.size() ? std::string_view(row[column]) : std::string_view();
}

// Whether the row is the header qvt-labels export writes: key, marked, line1 ... lineN.
bool IsExportHeader(const exchange::Row& row) {
  if (row.size() < 3 || row[0] != "key" || row[1] != "marked") return false;
  for (size_t i = 2; i < row.size(); ++i)
    if (row[i] != "line" + std::to_string(i - 1)) return false;
  return true;
}

size_t Widest(const std::vector<exchange::Row>& rows) {
  size_t widest = 0;
  for (const exchange::Row& row : rows) widest = std::max(widest, row.size());
  return widest;
}

std::vector<size_t> Asked(const std::string& asked, const exchange::Row* header, size_t columns) {
  return header ? exchange::SelectColumns(asked, *header) : exchange::SelectColumns(asked, columns);
}

// The columns of a table whose rows follow header (none: the rows are all data).
Columns ChooseColumns(const ColumnChoice& choice, const exchange::Row* header, size_t columns) {
  Columns chosen;
  if (header && IsExportHeader(*header)) {
    chosen.key = {0};
    chosen.key_as_written = !choice.key;
    chosen.marked = 1;
    for (size_t c = 2; c < header->size(); ++c) chosen.lines.push_back(c);
  } else {
    for (size_t c = 0; c < columns; ++c) chosen.lines.push_back(c);
  }
  if (choice.key) chosen.key = Asked(*choice.key, header, columns);
  if (choice.lines) chosen.lines = Asked(*choice.lines, header, columns);
  if (chosen.lines.size() > kMaxLabelLines)
    throw exchange::Error(std::to_string(chosen.lines.size()) +
                          " columns for the lines of a label, which holds at most " +
                          std::to_string(kMaxLabelLines) + " (--lines chooses them)");
  return chosen;
}

// Parts of a key trimmed and joined by ",", the empty ones left out, as the record screen
// builds a key from the parts of a recipe.
std::string JoinedKey(const exchange::Row& row, const std::vector<size_t>& columns) {
  std::string key;
  for (size_t column : columns) {
    const std::string_view part = exchange::Trim(Field(row, column));
    if (part.empty()) continue;
    if (!key.empty()) key += ",";
    key += part;
  }
  return key;
}

bool MarkOf(std::string_view field, const std::string& where) {
  const std::string answer = exchange::Lower(exchange::Trim(field));
  if (answer == "yes") return true;
  if (answer == "no" || answer.empty()) return false;
  throw exchange::Error(where + ": marked is \"" + std::string(field) + "\", not yes or no");
}

// The lines of the texts, each text's line breaks (LF, CR LF, a lone CR) giving lines of their
// own; where says which label it is when they are too many.
std::vector<std::string> OneLineEach(const std::vector<std::string>& texts,
                                     const std::string& where) {
  std::vector<std::string> lines;
  for (const std::string& text : texts) {
    size_t start = 0;
    for (;;) {
      const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
      lines.push_back(text.substr(start, end - start));
      if (end == text.size()) break;
      start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
  }
  if (lines.size() > kMaxLabelLines)
    throw exchange::Error(where + ": " + std::to_string(lines.size()) +
                          " lines, and a label holds at most " + std::to_string(kMaxLabelLines));
  return lines;
}

// A key is one line: its line breaks become blanks.
std::string OneLine(std::string key) {
  std::replace_if(
      key.begin(), key.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return key;
}

std::vector<SourceLabel> CsvLabels(std::string_view text, const ColumnChoice& choice) {
  std::vector<exchange::Row> rows = exchange::ReadCsv(text);
  const bool has_header = !rows.empty() && (choice.header || IsExportHeader(rows.front()));
  const exchange::Row header = has_header ? rows.front() : exchange::Row{};
  if (has_header) rows.erase(rows.begin());
  const Columns columns = ChooseColumns(choice, has_header ? &header : nullptr, Widest(rows));
  std::vector<SourceLabel> labels;
  for (const exchange::Row& row : rows) {
    const std::string where = "label " + std::to_string(labels.size() + 1);
    SourceLabel label;
    label.where = where;
    label.key = columns.key_as_written ? std::string(Field(row, columns.key[0]))
                                       : JoinedKey(row, columns.key);
    label.key = OneLine(label.key);
    if (columns.marked) label.marked = MarkOf(Field(row, *columns.marked), where);
    std::vector<std::string> fields;
    for (size_t column : columns.lines) fields.emplace_back(Field(row, column));
    label.lines = OneLineEach(fields, where);
    labels.push_back(std::move(label));
  }
  return labels;
}

std::vector<SourceLabel> VcardLabels(std::string_view text) {
  std::vector<SourceLabel> labels;
  for (const exchange::Person& person : exchange::ReadVcards(text)) {
    SourceLabel label;
    label.key = OneLine(person.key.value_or(""));
    label.marked = person.marked;
    label.where = "line " + std::to_string(person.line);
    label.lines = OneLineEach(exchange::LabelLines(person), label.where);
    labels.push_back(std::move(label));
  }
  return labels;
}

}  // namespace

bool IsVcard(std::string_view text) {
  text = exchange::DropByteOrderMark(text);
  text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  return exchange::Lower(exchange::Trim(line)) == "begin:vcard";
}

std::vector<SourceLabel> ReadSourceLabels(std::string_view text, const ColumnChoice& choice) {
  return IsVcard(text) ? VcardLabels(text) : CsvLabels(text, choice);
}

}  // namespace labeltool
