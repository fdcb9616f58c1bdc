/*
 * Checks and measures text byte by byte, without locale or shared state. CheckLines throws by
 * itself, while Utf8Length returns a length for the caller to compare with the size; LineAt and
 * ColumnAt turn an offset into a place for error messages. CheckLines and LineAt both count CR LF
 * as one line end, so their line numbers agree.
 */
#include "exchange/text.h"

#include <algorithm>
#include <cstdint>

#include "exchange/error.h"

namespace exchange {

std::string_view DropByteOrderMark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

void CheckLines(std::string_view text) {
  size_t line = 1;
  size_t line_start = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\0') Fail(line, "a NUL byte: this is a binary file, not text");
    if (c != '\r' && c != '\n') {
      // The byte at hand is counted in: a line of 1048575 bytes passes, one more is refused.
      if (at - line_start + 1 >= kMaxLine) Fail(line, "a line of a megabyte or more");
      continue;
    }
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++line;
    line_start = at + 1;
  }
}

namespace {

// The length of the UTF-8 sequence at the start of bytes (size left), 0 when it is not one.
size_t SequenceLength(const uint8_t* bytes, size_t left) {
  const uint8_t lead = bytes[0];
  if (lead < 0x80) return 1;
  size_t length;
  uint8_t low = 0x80;  // the range of the second byte, narrowed where the lead byte asks
  uint8_t high = 0xBF;
  // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes, so none of
  // them is accepted as a lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // The length is tested first, so that no byte past the end is read.
  if (left < length || bytes[1] < low || bytes[1] > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if ((bytes[i] & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

size_t Utf8Length(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t at = 0;
  while (at < text.size()) {
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const size_t length = SequenceLength(bytes + at, text.size() - at);
    if (length == 0) break;
    at += length;
  }
  return at;
}

size_t LineAt(std::string_view text, size_t offset) {
  size_t line = 1;
  for (size_t at = 0; at < offset && at < text.size(); ++at) {
    // CR LF counts at its LF, so an offset on that LF is still on the line it ends.
    if (text[at] == '\n' || (text[at] == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n')))
      ++line;
  }
  return line;
}

size_t ColumnAt(std::string_view text, size_t line_start, size_t offset) {
  size_t column = 1;
  // Continuation bytes add nothing: right behind a two-byte letter that opens the line the column
  // is 2, not 3.
  for (size_t at = line_start; at < offset; ++at)
    if ((uint8_t(text[at]) & 0xC0) != 0x80) ++column;
  return column;
}

std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    // Leaving only after the line is added gives an empty last line behind a final LF, and one
    // empty line for an empty text.
    if (end == text.size()) return lines;
    start = end + 1;
  }
}

}  // namespace exchange
