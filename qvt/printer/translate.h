// What a label line becomes on its way to the printer: its style marks turned into the
// printer's strings for their styles, and the national characters into the character sets
// that hold them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "qvt/printer/styles.h"

namespace qvt {

// The LaserJet's symbol set in force: the run's set-up chooses it, and each style mark the one
// of its style, which then holds for the characters after it, across lines and labels, as the
// mark's style does on the printer.
extern SymbolSet SymbolSetInForce;

// A style mark in a label line: "~~" (back to the run's style) or "~" and two digits (a style
// code). word is -1 when the "~" at starts no valid mark.
struct StyleMark {
  size_t at = 0, length = 0;
  int16_t word = -1;
};
// The first mark at or after from, or nothing when no "~" is left.
std::optional<StyleMark> NextStyleMark(const std::string& text, size_t from, int16_t run_word);

// The text with each style mark replaced by the printer's string for its word, "~~" taking
// run_word: StyleSequence on the Epson, LaserJetStyle on the LaserJet, where the mark also
// sets SymbolSetInForce. At a mark that is not valid it posts message 50 and leaves the rest
// as it is.
std::string ApplyStyleMarks(const std::string& text, int16_t run_word);
// How many characters of the text reach the paper: its length less the valid marks before
// the first wrong one.
int16_t PrintedLength(const std::string& text, int16_t run_word);

// ApplyStyleMarks, and the national characters between the marks sent as the printer takes
// them (NationalCharacters), on the LaserJet in the symbol set in force where they stand.
std::string TranslateForPrinter(const std::string& text, int16_t run_word);
// The same, added to the end of out; gives the text's PrintedLength.
int16_t AppendForPrinter(std::string& out, const std::string& text, int16_t run_word);

}  // namespace qvt
