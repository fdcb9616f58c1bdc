// What both readers ask of their text before they read it: that it is text at all, in UTF-8,
// in lines of a sane length; where a byte of it stands, as line and column; and the trimming,
// ASCII case and splitting into lines they share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A line of this many bytes or more (its line end not counted) is refused: no address book or
// address list has one, and a file that does is not what the user meant to give.
inline constexpr size_t kMaxLine = size_t(1) << 20;

// The text without the UTF-8 byte-order mark that some programs write at its start.
std::string_view DropByteOrderMark(std::string_view text);

// Throws for a NUL byte (a binary file) and for a line of kMaxLine bytes or more, naming the
// line. Lines end in CR LF, LF or a lone CR.
void CheckLines(std::string_view text);

// The length of the longest start of the text that is well-formed UTF-8 (no overlong forms,
// no surrogates, nothing past U+10FFFF): the whole size when all of it is.
size_t Utf8Length(std::string_view text);

// The 1-based line on which the byte at offset stands.
size_t LineAt(std::string_view text, size_t offset);

// The 1-based column, in characters, of the byte at offset within the line that begins at
// line_start.
size_t ColumnAt(std::string_view text, size_t line_start, size_t offset);

// The lines of a text that holds LF between them, empty ones too: "a\n\nb" is three.
std::vector<std::string> SplitLines(std::string_view text);

// The text without the blanks and tabs around it.
std::string_view Trim(std::string_view text);

// The text with ASCII capitals made small, as names in these files are compared.
std::string Lower(std::string_view text);

}  // namespace exchange
