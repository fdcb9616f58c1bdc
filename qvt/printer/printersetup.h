// What the printer gets besides the label text: the initialisation at the start of a print
// run, the string that starts each label column and the one that ends each line, for the
// Epson FX family (PrinterType 0) and the LaserJet (PrinterType 1).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "qvt/state/state.h"

namespace qvt {

// ColumnPrefix 1-4 (entry 0 unused) and LineEnd, set by PreparePositions.
extern std::array<std::string, 5> ColumnPrefix;
extern std::string LineEnd;

// Whether labels across of the format can be placed: the Epson tabs to label column k at
// (k - 1) x (width + gap), and a tab stop is a byte; the LaserJet places columns by number.
bool ColumnsFit(const LabelFormatRecord& format, int16_t across);
// Column prefixes and line end for the run's format and the printer type.
void PreparePositions(const LabelFormatRecord& format);
// Sends the initialisation for the run's format (its StyleWord is the run's style) through
// SendToPrinter; text_length is the LaserJet's text length in lines. 0, or -1 as soon as one
// string fails: the rest is not sent.
int16_t PrinterSetup(int16_t channel, const LabelFormatRecord& format, int16_t text_length);

}  // namespace qvt
