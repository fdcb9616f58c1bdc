// CSV files as spreadsheets save them (RFC 4180): fields in double quotes where they hold a
// separator, a quote (written twice) or a line break; lines ending in CR LF, LF or CR, the last
// one with or without its end; a UTF-8 byte-order mark in front, as Excel writes "UTF-8 CSV".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace exchange {

using Row = std::vector<std::string>;

// The separator of the text, told from its first record that is not blank: comma, semicolon
// (as spreadsheets in European locales write it) or tab, whichever occurs most there outside
// quotes. A tie goes to the one rarer in ordinary text: tab before semicolon before comma; a
// record with none of them is one column, read with comma.
char FindSeparator(std::string_view text);

// The rows of the text, each the fields of one record. A line break inside a quoted field
// comes back as LF, whatever the file's line ends. Rows whose fields are all empty (blank
// lines, and the ";;;" rows Excel writes for empty rows of a sheet) are left out. Throws
// exchange::Error naming the line for a quoted field not closed, text after a closing quote,
// a NUL byte, text that is not UTF-8, and a field or a line of a megabyte or more.
std::vector<Row> ReadCsv(std::string_view text);

}  // namespace exchange
