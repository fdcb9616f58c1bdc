/*
 * Splits CSV text into rows with one cursor that only moves forward. ReadCsv drops the byte-order
 * mark first, so that it cannot hide an opening quote, then checks the text and picks the
 * separator; CsvParser reads record by record, field by field. The field readers stop at the
 * separator or line end behind the field, and Record steps over it. The line counter moves only in
 * SkipLineEnd, which line ends inside quotes must pass through as well.
 */
#include "exchange/csv_reader.h"

#include <algorithm>

#include "exchange/error.h"
#include "exchange/text.h"

namespace exchange {

namespace {

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// Reads the records of one text, a field at a time, keeping the line and where it began so
// that every refusal can name its place.
class CsvParser {
 public:
  CsvParser(std::string_view text, char separator) : text_(text), separator_(separator) {}

  std::vector<Row> Rows() {
    std::vector<Row> rows;
    while (at_ < text_.size()) {
      Row row = Record();
      if (std::any_of(row.begin(), row.end(), [](const std::string& f) { return !f.empty(); }))
        rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  // One record, up to and with its line end.
  Row Record() {
    Row row;
    for (;;) {
      // Only a quote as the first byte opens a quoted field; later ones in a plain field are
      // ordinary text.
      const bool quoted = at_ < text_.size() && text_[at_] == '"';
      row.push_back(quoted ? QuotedField() : PlainField());
      if (at_ >= text_.size()) return row;
      if (text_[at_] == separator_) {
        // Another field follows a separator even at the end of the text: "a," gives a and an empty
        // field.
        ++at_;
        continue;
      }
      SkipLineEnd();
      return row;
    }
  }

  std::string PlainField() {
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] != separator_ && !IsLineEnd(text_[at_])) ++at_;
    CheckSize(at_ - start);
    return std::string(text_.substr(start, at_ - start));
  }

  std::string QuotedField() {
    const size_t opened_on = line_;
    std::string field;
    ++at_;
    for (;;) {
      const size_t stop = text_.find_first_of("\"\r\n", at_);
      if (stop == std::string_view::npos) Fail(opened_on, "a quoted field is not closed");
      field.append(text_.substr(at_, stop - at_));
      at_ = stop;
      if (IsLineEnd(text_[at_])) {
        SkipLineEnd();
        field += '\n';
      } else if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
        field += '"';
        at_ += 2;
      } else {
        ++at_;
        break;
      }
      CheckSize(field.size());
    }
    CheckSize(field.size());
    if (at_ < text_.size() && text_[at_] != separator_ && !IsLineEnd(text_[at_]))
      Fail(line_, ColumnAt(text_, line_start_, at_), "text after the closing quote of a field");
    return field;
  }

  void SkipLineEnd() {
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
    ++line_;
    line_start_ = at_;
  }

  void CheckSize(size_t size) const {
    // Needed besides CheckLines because a quoted field can run over many lines, each of them below
    // the limit.
    if (size >= kMaxLine) Fail(line_, "a field of a megabyte or more");
  }

  std::string_view text_;
  char separator_;
  size_t at_ = 0;
  size_t line_ = 1;
  size_t line_start_ = 0;
};

}  // namespace

char FindSeparator(std::string_view text) {
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  // For text of nothing but line ends this is npos, the loop does not run and comma is returned.
  size_t at = text.find_first_not_of("\r\n");
  for (; at < text.size(); ++at) {
    const char c = text[at];
    // A doubled quote flips the state twice and so leaves it as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (IsLineEnd(c)) break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  // The record a;b,c;d has two semicolons and one comma, so the semicolon wins.
  if (tabs > 0 && tabs >= semicolons && tabs >= commas) return '\t';
  if (semicolons > 0 && semicolons >= commas) return ';';
  return ',';
}

std::vector<Row> ReadCsv(std::string_view text) {
  text = DropByteOrderMark(text);
  CheckLines(text);
  const size_t valid = Utf8Length(text);
  if (valid < text.size()) Fail(LineAt(text, valid), "the text is not UTF-8");
  return CsvParser(text, FindSeparator(text)).Rows();
}

}  // namespace exchange
