/*
 * Loads a whole XML file into memory, parses it with libxml2 into a tree the caller owns, and
 * turns attribute text into strings and lengths in inches. ReadXmlFile reports a failure as a null
 * tree plus one line of error text, and ParseLength as false with its output untouched.
 */
#include "preview/sheet_xml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace preview {
namespace {

// The database's own files are small; anything far larger is not one of them.
constexpr size_t kMaxFile = size_t(16) << 20;

struct Unit {
  const char* suffix;
  double per_inch;
};
constexpr Unit kUnits[] = {{"pt", 72}, {"mm", 25.4}, {"cm", 2.54}, {"in", 1}, {"pc", 6}};

}  // namespace

XmlDoc ReadXmlFile(const std::string& path, std::string& error) {
  // Read here rather than by the parser, so that a file that cannot be opened says why.
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::string text;
  char buffer[65536];
  size_t n = 0;
  // The size test lets the text pass the limit by at most one buffer, enough for the check below
  // to tell too large from just full.
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= kMaxFile)
    text.append(buffer, n);
  const bool failed = std::ferror(f);
  // Saved before fclose, which may change errno.
  const int reason = errno;
  std::fclose(f);
  if (failed) {
    error = path + ": " + std::strerror(reason);
    return nullptr;
  }
  if (text.size() > kMaxFile) {
    error = path + ": larger than 16 MB, not a file of the label-sheet database";
    return nullptr;
  }
  // libxml2 keeps its last error between calls, so an old one could otherwise be reported for this
  // file.
  xmlResetLastError();
  XmlDoc doc(xmlReadMemory(text.data(), int(text.size()), path.c_str(), nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (doc == nullptr || xmlDocGetRootElement(doc.get()) == nullptr) {
    const xmlError* e = xmlGetLastError();
    std::string message = e != nullptr && e->message != nullptr ? e->message : "not XML";
    // libxml2 ends its messages with a newline, which would break the one-line error.
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
      message.pop_back();
    error = path + (e != nullptr && e->line > 0 ? " line " + std::to_string(e->line) : "") + ": " +
            message;
    return nullptr;
  }
  return doc;
}

std::string Attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return "";
  std::string text(reinterpret_cast<const char*>(value));
  // xmlGetProp returns a copy that the caller must free.
  xmlFree(value);
  return text;
}

bool ParseLength(const std::string& text, double& inches) {
  const char* end = text.data() + text.size();
  double number = 0;
  // Unlike strtod, from_chars ignores the locale and skips no leading blanks, so " 5mm" fails.
  const auto [rest, failed] = std::from_chars(text.data(), end, number);
  if (failed != std::errc() || !std::isfinite(number)) return false;
  const std::string unit(rest, end);
  if (unit.empty()) {
    // "36" gives 36 / 72 = 0.5 inch.
    inches = number / 72;
    return true;
  }
  for (const Unit& u : kUnits) {
    // The match is exact: "25.4mm" gives 1 inch, but "25.4 mm" and "25.4MM" are refused.
    if (unit == u.suffix) {
      inches = number / u.per_inch;
      return true;
    }
  }
  return false;
}

std::string LengthUnit(const std::string& text) {
  // Takes what follows the last digit or point without checking it: "12.5mm" gives "mm".
  const size_t end = text.find_last_of("0123456789.");
  const std::string unit = end == std::string::npos ? text : text.substr(end + 1);
  return unit.empty() ? "pt" : unit;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace preview
