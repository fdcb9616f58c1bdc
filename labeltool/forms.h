// The forms a label list is written in: CSV, vCard 4.0 and JSON for other programs, and the
// one-line-per-label listing for people. Each gives the whole text, in UTF-8.
#pragma once

#include <string>

#include "labeltool/labels.h"

namespace labeltool {

// RFC 4180: the header "key,marked,line1,...,lineN", then a row a label, marked "yes" or "no";
// a field is quoted only when it holds a comma, a double quote, CR or LF (quotes doubled).
// Lines end in CR LF.
std::string CsvText(const LabelList& list);
// vCard 4.0 (RFC 6350), a card a label: FN the first line, ADR's street the other lines down to
// the last that is not empty, X-QVT-KEY and X-QVT-MARKED; values escaped, lines folded at 75
// octets between whole UTF-8 characters, CR LF.
std::string VcardText(const LabelList& list);
// A JSON array of {"key": ..., "marked": true|false, "lines": [...]}, one label a line.
std::string JsonText(const LabelList& list);
// A line a label: the mark ("*" or a blank), a blank, the key, ": " and the lines down to the
// last that is not empty, joined by " / ".
std::string ListText(const LabelList& list);

}  // namespace labeltool
