// What a label line becomes on its way to the printer: its style marks turned into Epson
// strings, and the national characters into the international character sets that hold them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qvt {

// A style mark in a label line: "~~" (back to the run's style) or "~" and two digits (a style
// code). word is -1 when the "~" at starts no valid mark.
struct StyleMark {
  size_t at = 0, length = 0;
  int16_t word = -1;
};
// The first mark at or after from, or nothing when no "~" is left.
std::optional<StyleMark> NextStyleMark(const std::string& text, size_t from, int16_t run_word);

// The text with each style mark replaced by the StyleSequence of its word, "~~" taking
// run_word. At a mark that is not valid it posts message 50 and leaves the rest as it is.
std::string ApplyStyleMarks(const std::string& text, int16_t run_word);
// How many characters of the text reach the paper: its length less the valid marks before
// the first wrong one.
int16_t PrintedLength(const std::string& text, int16_t run_word);

// ApplyStyleMarks, then every national character as ESC "R" set code ESC "R" 0.
std::string TranslateForPrinter(const std::string& text, int16_t run_word);

}  // namespace qvt
