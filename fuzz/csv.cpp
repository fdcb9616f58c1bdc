// CSV text: whatever the bytes, the reader refuses it with its own error or gives rows of
// UTF-8 fields without NUL, each row with a field that is not empty; and those rows, written
// back with every field quoted, read back as the same rows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/csv_reader.h"
#include "exchange/error.h"
#include "exchange/text.h"

namespace {

std::string Quoted(const std::vector<exchange::Row>& rows) {
  std::string text;
  for (const exchange::Row& row : rows) {
    for (size_t n = 0; n < row.size(); ++n) {
      text += n == 0 ? "\"" : ",\"";
      for (const char c : row[n]) text += c == '"' ? "\"\"" : std::string(1, c);
      text += '"';
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<exchange::Row> rows;
  try {
    rows = exchange::ReadCsv(text);
  } catch (const exchange::Error&) {
    return 0;
  }
  for (const exchange::Row& row : rows) {
    bool filled = false;
    for (const std::string& field : row) {
      if (exchange::Utf8Length(field) != field.size()) __builtin_trap();
      if (field.find_first_of(std::string_view("\0\r", 2)) != std::string::npos) __builtin_trap();
      filled = filled || !field.empty();
    }
    if (!filled) __builtin_trap();
  }
  if (exchange::ReadCsv(Quoted(rows)) != rows) __builtin_trap();
  return 0;
}
