/*
 * Turns the text of a card file into properties. ReadContentLines walks the physical lines, joins
 * continuations into one logical line, and hands it to ReadProperty once a new line or the end of
 * the text shows that it is complete. ReadProperty cuts it at the first colon outside quotes,
 * splits the head into group, name and parameters, and decodes the value if the head asks for
 * quoted-printable. Backslash escapes in a value are left for the caller.
 */
#include "exchange/content_line.h"

#include <algorithm>

#include "exchange/error.h"
#include "exchange/text.h"

namespace exchange {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return upper;
}

// Where the first of the characters stands in text outside double quotes, or npos.
size_t FindOutsideQuotes(std::string_view text, std::string_view characters, size_t from = 0) {
  // The scan starts unquoted, so from must lie outside quotes. A quote that is never closed hides
  // everything after it, and the result is npos.
  bool quoted = false;
  for (size_t at = from; at < text.size(); ++at) {
    if (text[at] == '"') quoted = !quoted;
    if (!quoted && characters.find(text[at]) != std::string_view::npos) return at;
  }
  return std::string_view::npos;
}

// A parameter's value of vCard 4.0 may carry ^n (line break), ^' (double quote) and ^^ (caret).
std::string DecodeCarets(std::string_view text) {
  std::string decoded;
  for (size_t at = 0; at < text.size(); ++at) {
    const char next = at + 1 < text.size() ? text[at + 1] : '\0';
    if (text[at] == '^' && (next == 'n' || next == '\'' || next == '^')) {
      decoded += next == 'n' ? '\n' : next == '\'' ? '"' : '^';
      // Skipping the second character keeps it from starting an escape of its own: ^^n becomes ^n,
      // not a caret and a line break.
      ++at;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

Parameter ReadParameter(std::string_view text) {
  const size_t equals = FindOutsideQuotes(text, "=");
  Parameter parameter;
  if (equals == std::string_view::npos) {
    // vCard 2.1 may give a parameter's value alone: "ADR;HOME;QUOTED-PRINTABLE:".
    const std::string value = Upper(text);
    const bool encoding =
        value == "QUOTED-PRINTABLE" || value == "BASE64" || value == "8BIT" || value == "7BIT";
    parameter.name = encoding ? "ENCODING" : "TYPE";
    parameter.values.push_back(std::string(text));
    return parameter;
  }
  parameter.name = Upper(text.substr(0, equals));
  std::string_view values = text.substr(equals + 1);
  for (;;) {
    // With no comma left, npos becomes the size and the last value takes the rest: "a,b",c gives
    // a,b and then c.
    const size_t comma = std::min(FindOutsideQuotes(values, ","), values.size());
    std::string_view value = values.substr(0, comma);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // Carets are decoded after the quotes come off, so a quote written as ^' is not taken for a
    // delimiter.
    parameter.values.push_back(DecodeCarets(value));
    if (comma == values.size()) return parameter;
    values.remove_prefix(comma + 1);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes a quoted-printable value stands for. vCard 2.1 writers encode a line break of a
// value as =0D=0A; it comes back as the LF that the escape \n of the later versions gives.
std::string DecodeQuotedPrintable(std::string_view text) {
  std::string decoded;
  for (size_t at = 0; at < text.size(); ++at) {
    // Both digits must lie within the text; -1 for either means there is no escape here. =4A gives
    // 4 * 16 + 10 = 74, the letter J.
    const int high = at + 2 < text.size() ? HexDigit(text[at + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[at + 2]) : -1;
    if (text[at] == '=' && low >= 0) {
      decoded += char(high * 16 + low);
      at += 2;
    } else if (text[at] != '=' || at + 1 < text.size()) {  // a last "=" is a soft break
      decoded += text[at];
    }
    // Dropping the CR as soon as the pair is complete leaves one LF for =0D=0A. A CR still there
    // after the loop stood alone and becomes a LF too.
    if (decoded.ends_with("\r\n")) decoded.erase(decoded.size() - 2, 1);
  }
  for (char& c : decoded)
    if (c == '\r') c = '\n';
  return decoded;
}

// Whether a property's head (what stands before its value) asks for quoted-printable.
bool IsQuotedPrintable(std::string_view line) {
  return Upper(line.substr(0, FindOutsideQuotes(line, ":"))).find("QUOTED-PRINTABLE") !=
         std::string::npos;
}

ContentLine ReadProperty(std::string_view text, size_t line) {
  const size_t colon = FindOutsideQuotes(text, ":");
  if (colon == std::string_view::npos) Fail(line, "a property without a colon after its name");
  ContentLine property;
  property.line = line;
  const std::string_view head = text.substr(0, colon);
  size_t end = std::min(FindOutsideQuotes(head, ";"), head.size());
  const std::string_view name = head.substr(0, end);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) property.group = std::string(name.substr(0, dot));
  property.name = Upper(dot == std::string_view::npos ? name : name.substr(dot + 1));
  // Each pass starts behind a semicolon that is outside quotes, as FindOutsideQuotes requires. Two
  // semicolons in a row give no parameter.
  while (end < head.size()) {
    const size_t start = end + 1;
    end = std::min(FindOutsideQuotes(head, ";", start), head.size());
    if (end > start) property.parameters.push_back(ReadParameter(head.substr(start, end - start)));
  }
  const std::string_view value = text.substr(colon + 1);
  property.value = IsQuotedPrintable(head) ? DecodeQuotedPrintable(value) : std::string(value);
  // Checked after decoding, since quoted-printable can spell out bytes that the raw text did not
  // show; =00 likewise passes CheckLines and is caught below.
  if (Utf8Length(property.value) < property.value.size() || Utf8Length(head) < head.size())
    Fail(line, "the text is not UTF-8");
  if (property.value.find('\0') != std::string::npos)
    Fail(line, "a NUL byte in a quoted-printable value");
  return property;
}

}  // namespace

std::vector<ContentLine> ReadContentLines(std::string_view text) {
  text = DropByteOrderMark(text);
  CheckLines(text);
  std::vector<ContentLine> properties;
  std::string logical;  // the property being unfolded
  size_t logical_line = 0;
  bool quoted_printable = false;
  const auto finish = [&] {
    if (!logical.empty()) properties.push_back(ReadProperty(logical, logical_line));
    logical.clear();
  };
  size_t line = 1;
  for (size_t at = 0; at < text.size(); ++line) {
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    const std::string_view physical = text.substr(at, end - at);
    at = end;
    if (at < text.size() && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (at < text.size()) ++at;

    // Tested before the fold rule, so that a blank opening the continuation stays part of the
    // value. An empty line does not continue it; the "=" is then left at the end, where
    // DecodeQuotedPrintable drops it.
    if (quoted_printable && !logical.empty() && logical.back() == '=' && !physical.empty()) {
      logical.pop_back();  // a soft line break
      logical += physical;
    } else if (!logical.empty() && !physical.empty() &&
               (physical.front() == ' ' || physical.front() == '\t')) {
      logical += physical.substr(1);
    } else {
      // An empty line lands here too: it completes the property before it and leaves logical
      // empty, so that finish adds nothing for it.
      finish();
      logical = physical;
      logical_line = line;
      quoted_printable = IsQuotedPrintable(logical);
    }
  }
  finish();
  return properties;
}

std::vector<std::string> ParameterValues(const ContentLine& line, std::string_view name) {
  std::vector<std::string> values;
  for (const Parameter& parameter : line.parameters)
    if (parameter.name == name)
      values.insert(values.end(), parameter.values.begin(), parameter.values.end());
  return values;
}

}  // namespace exchange
