// The written forms of a label list.
#include "labeltool/forms.h"

#include <cstdio>

#include "platform/cp437.h"

namespace labeltool {

namespace {

constexpr size_t kVcardLineOctets = 75;

// How many of the lines count: down to the last one that holds something.
size_t UsedLines(const std::vector<std::string>& lines) {
  size_t used = lines.size();
  while (used > 0 && lines[used - 1].empty()) --used;
  return used;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string VcardValue(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == ',' || c == ';')
      escaped += std::string("\\") + c;
    else if (c == '\n')
      escaped += "\\n";
    else
      escaped += c;
  }
  return escaped;
}

// One content line, folded: no physical line longer than 75 octets, each continuation begun
// by a blank, and no UTF-8 character cut in two.
std::string FoldedLine(const std::string& line) {
  std::string folded;
  size_t start = 0;
  size_t room = kVcardLineOctets;
  while (line.size() - start > room) {
    size_t cut = start + room;
    while (cut > start && (uint8_t(line[cut]) & 0xC0) == 0x80) --cut;
    folded += line.substr(start, cut - start) + "\r\n ";
    start = cut;
    room = kVcardLineOctets - 1;  // the blank that begins the continuation is one of them
  }
  return folded + line.substr(start) + "\r\n";
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += std::string("\\") + c;
    } else if (uint8_t(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(uint8_t(c)));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

const char* YesNo(bool marked) {
  return marked ? "yes" : "no";
}

}  // namespace

std::string CsvText(const LabelList& list) {
  std::string text = "key,marked";
  for (size_t n = 1; n <= list.lines; ++n) text += ",line" + std::to_string(n);
  text += "\r\n";
  for (const Label& label : list.labels) {
    text += CsvField(label.key) + "," + YesNo(label.marked);
    for (const std::string& line : label.lines) text += "," + CsvField(line);
    text += "\r\n";
  }
  return text;
}

std::string VcardText(const LabelList& list) {
  std::string text;
  for (const Label& label : list.labels) {
    std::string street;
    const size_t used = UsedLines(label.lines);
    for (size_t n = 1; n < used; ++n) street += (n > 1 ? "\n" : "") + label.lines[n];
    const std::string name = label.lines.empty() ? std::string() : label.lines[0];
    text += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    text += FoldedLine("FN:" + VcardValue(name));
    text += FoldedLine("ADR:;;" + VcardValue(street) + ";;;;");
    text += FoldedLine("X-QVT-KEY:" + VcardValue(label.key));
    text += std::string("X-QVT-MARKED:") + YesNo(label.marked) + "\r\nEND:VCARD\r\n";
  }
  return text;
}

std::string JsonText(const LabelList& list) {
  std::string text = "[\n";
  for (size_t i = 0; i < list.labels.size(); ++i) {
    const Label& label = list.labels[i];
    text += "{\"key\": " + JsonString(label.key) +
            ", \"marked\": " + (label.marked ? "true" : "false") + ", \"lines\": [";
    for (size_t n = 0; n < label.lines.size(); ++n)
      text += (n ? ", " : "") + JsonString(label.lines[n]);
    text += i + 1 < list.labels.size() ? "]},\n" : "]}\n";
  }
  return text + "]\n";
}

namespace {

// A text as QVT's screen shows it: a control code of the code page (a label may hold one) is
// its glyph, so that none reaches the terminal the listing is read on.
std::string AsShown(const std::string& utf8) {
  std::string shown;
  for (const char c : utf8)
    shown += uint8_t(c) < 0x20 || c == 0x7F ? pc::cp437::Utf8(uint8_t(c)) : std::string(1, c);
  return shown;
}

}  // namespace

std::string ListText(const LabelList& list) {
  std::string text;
  for (const Label& label : list.labels) {
    text += std::string(label.marked ? "* " : "  ") + AsShown(label.key) + ":";
    const size_t used = UsedLines(label.lines);
    for (size_t n = 0; n < used; ++n) text += (n ? " / " : " ") + AsShown(label.lines[n]);
    text += "\n";
  }
  return text;
}

}  // namespace labeltool
