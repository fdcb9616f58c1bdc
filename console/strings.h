// String, list and number primitives of the console layer.
//
// Texts are counted strings of code-page-437 bytes, compared as unsigned codes. Lists are
// string vectors whose element 0 is kept; a "first" argument is an index into the vector.
// A list primitive asked to reach outside its list raises error 9 (index outside a list) and,
// when the handler lets the program go on, does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace console {

// Add or subtract 1 with 16-bit wrap-around.
void Increment(int16_t& value);
void Decrement(int16_t& value);
int16_t LargerOf(int16_t a, int16_t b);
int16_t SmallerOf(int16_t a, int16_t b);
// 2^n for 0 <= n <= 31 (2^31 is the sign bit); 0 for any other n.
int32_t PowerOfTwo(int16_t n);

// The text with the letters a-z as capitals; every other character stays as it is.
std::string Capitals(std::string text);
// Code of the first character, -1 for an empty text.
int16_t FirstCode(const std::string& text);
// Leading blanks, one sign, then digits with blanks between them allowed; stops at any other
// character. The low 16 bits of the value (computed in 32 bits without overflow check).
int16_t ParseNumber(const std::string& text);
// The text without leading and trailing blanks and NUL bytes.
std::string TrimBlanks(const std::string& text);
// The token at position (1-based, below 1 counts as 1) up to the first of the (first ten)
// delimiter characters; blanks, tabs and NULs before it stay part of it. Position moves past
// the delimiter, or past the end of the text. Empty when only blanks precede the delimiter.
std::string NextToken(int16_t& position, const std::string& text, const std::string& delimiters);
// Every occurrence of find[0] in text becomes replace[0]; nothing when any of them is empty.
void ReplaceChar(std::string& text, const std::string& find, const std::string& replace);
// 1-based position of the last match of pattern ("?" matches any one character) in text that
// begins at or before start (start -1: anywhere); 0 when there is none or pattern is empty.
int16_t FindLastWild(int16_t start, const std::string& text, const std::string& pattern);
// Code of the character at the 1-based position; -1 when position is outside the text.
int16_t CharCodeAt(const std::string& text, int16_t position);
// Replaces the character at the 1-based position by the low byte of code; outside: nothing.
void SetCharAt(std::string& text, int16_t position, int16_t code);

// Sorts list[first .. first + count - 1]: direction 0 ascending, any other value descending.
void SortStrings(std::vector<std::string>& list, int16_t first, int16_t count, int16_t direction);
// Swaps element i with i + 1 for i = first .. first + count - 1: the first element moves count
// places on, the others one place towards the start.
void RotateStrings(std::vector<std::string>& list, int16_t first, int16_t count);
// Capitalises a-z of pattern, then looks for it ("?" matches any character, a-z of the
// elements taken as capitals) in list[first .. first + count]. count receives the index,
// relative to first, of the first element that contains it, or -1. An empty pattern is in
// every element.
void FindInList(std::vector<std::string>& list, int16_t first, int16_t& count,
                std::string& pattern);
// Scanning list[element], list[element - 1], ... (count elements; element is the count-th of
// them): the position count, count - 1, ..., 1 of the first non-empty text; 0 when none.
int16_t LastNonEmpty(const std::vector<std::string>& list, int16_t element, int16_t count);

// Element types of ShiftDown: negative codes name the numeric types, positive values are
// record sizes in bytes.
constexpr int16_t kInteger = -1, kLong = -2, kSingle = -3, kDouble = -4;
// Moves count elements of the type at segment:offset one place towards the start: element
// k + 1 overwrites element k for k = 0 .. count - 1 (the element after the run is read).
void ShiftDown(uint16_t segment, uint16_t offset, int16_t type, int16_t count);

// The day number of a "MM/DD/YY" or "MM/DD/YYYY" date ("-" or "." may separate too): 1 is
// 1 January 1980, earlier dates give zero or less; -32768 for a date that cannot be read.
int16_t DayNumber(const std::string& date);

}  // namespace console
