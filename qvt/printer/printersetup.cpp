// The Epson and LaserJet initialisation strings and the column positions of a print run.
#include "qvt/printer/printersetup.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "console/machine.h"
#include "qvt/printer/channel.h"
#include "qvt/printer/styles.h"
#include "qvt/printer/translate.h"

namespace qvt {

std::array<std::string, 5> ColumnPrefix;
std::string LineEnd;

namespace {

constexpr char kEsc = 27;
const std::string kEscStr(1, kEsc);
constexpr int kByteLimit = 255;

// The tab stops of label columns 2, 3 and 4. A stop must fit a byte; those that do not are
// left out, as the run never tabs to them (ColumnsFit).
std::string EpsonTabStops(const LabelFormatRecord& f) {
  const int p = f.LabelWidth + f.ColumnGap;
  std::string command = kEscStr + "D";
  for (int k = 1; k <= 3; ++k)
    if (k * p <= kByteLimit) command += char(k * p);
  return command + '\0';
}

std::vector<std::string> EpsonSetup(const LabelFormatRecord& f) {
  const std::string attributes = StyleAttributes(f.StyleWord);
  std::vector<std::string> steps = {
      kEscStr + "@",
      kEscStr + "l" + char(f.LeftMargin),
      kEscStr + "!" + char(f.StyleWord & 0xFF),
      kEscStr + "R" + '\0',
      EpsonTabStops(f),
      // One form per label row, and the printer itself skips the gap below it.
      kEscStr + "C" + char(f.LinesPerLabel + f.LineGap),
      kEscStr + "N" + char(f.LineGap),
  };
  if (!attributes.empty()) steps.push_back(attributes);
  return steps;
}

// What an option of the command line carries: the characters after it up to the next blank or
// the next option, at most count of them; nothing when the option is not there.
std::optional<std::string> OptionValue(const std::string& option, size_t count) {
  const size_t at = CommandLine.find(option);
  if (at == std::string::npos) return std::nullopt;
  const size_t from = at + option.size();
  const size_t end = std::min(CommandLine.find_first_of(" /", from), from + count);
  return CommandLine.substr(from, end - from);
}

std::vector<std::string> LaserJetSetup(const LabelFormatRecord& f, int16_t text_length) {
  std::vector<std::string> steps = {kEscStr + "E"};
  if (auto margin = OptionValue("/M", 1)) steps.push_back(kEscStr + "&l" + *margin + "E");
  if (auto motion = OptionValue("/V", 5)) steps.push_back(kEscStr + "&l" + *motion + "C");
  const bool landscape = f.StyleWord >> 8 & kStyleLandscape;
  steps.push_back(kEscStr + (landscape ? "&l1O" : "&l0O") + LaserJetStyle(f.StyleWord));
  steps.push_back(kEscStr + "&l" + std::to_string(text_length) + "F");
  return steps;
}

}  // namespace

bool ColumnsFit(const LabelFormatRecord& format, int16_t across) {
  return PrinterType != 0 || (across - 1) * (format.LabelWidth + format.ColumnGap) <= kByteLimit;
}

void PreparePositions(const LabelFormatRecord& format) {
  const int pitch = format.LabelWidth + format.ColumnGap;
  for (int k = 1; k <= 4; ++k) {
    if (PrinterType == 1)
      ColumnPrefix[size_t(k)] =
          kEscStr + "&a" + std::to_string(format.LeftMargin + (k - 1) * pitch) + "L";
    else
      ColumnPrefix[size_t(k)] = k > 1 && format.ColumnGap != 0 ? "\t" : "";
  }
  LineEnd = PrinterType == 1 ? kEscStr + "9\r\n" : std::string("\r\n");
}

int16_t PrinterSetup(int16_t channel, const LabelFormatRecord& format, int16_t text_length) {
  const std::vector<std::string> steps =
      PrinterType == 1 ? LaserJetSetup(format, text_length) : EpsonSetup(format);
  // The run's characters go in the symbol set of its style until a mark chooses another.
  if (PrinterType == 1) SymbolSetInForce = SymbolSetOf(format.StyleWord);
  for (const std::string& step : steps)
    if (SendToPrinter(channel, step) != 0) return -1;
  // A printer straight on the port gets a blank and a backspace through the BIOS first; what
  // it answers is not used.
  if (PrinterType == 0 && SpoolFileName.empty()) console::PrinterProbe(PrinterPort);
  return 0;
}

}  // namespace qvt
