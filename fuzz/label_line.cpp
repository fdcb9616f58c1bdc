// A label line of any bytes on its way to the printer, in up to four columns of an Epson or
// LaserJet row: style marks and national characters are translated without a crash, what
// reaches the paper is never longer than the line, and a line without "~" and without bytes
// above 127 goes out as it is.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "qvt/app/reset.h"
#include "qvt/printer/printersetup.h"
#include "qvt/printer/translate.h"
#include "qvt/printing/printrun.h"
#include "qvt/state/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    pc::BootForTest();
    qvt::ResetState();
    started = true;
  }
  if (size < 2) return 0;
  qvt::PrinterType = data[0] & 1;
  qvt::LabelFormatRecord run;
  run.LabelWidth = int16_t(1 + data[1] % 60);
  run.ColumnGap = int16_t((data[1] >> 6) * 2);  // 0 on Epson gives labels without a tab
  run.LeftMargin = int16_t(data[0] >> 1);
  run.StyleWord = int16_t(((data[0] >> 4) & 0x0F) << 8);
  const std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
  qvt::MsgNum = 0;
  const std::string printed = qvt::TranslateForPrinter(line, run.StyleWord);
  const int16_t length = qvt::PrintedLength(line, run.StyleWord);
  if (length < 0 || size_t(length) > line.size()) __builtin_trap();
  bool plain = true;
  for (char c : line) plain = plain && c != '~' && uint8_t(c) < 128;
  if (plain && (printed != line || qvt::MsgNum != 0)) __builtin_trap();
  qvt::PreparePositions(run);
  const std::vector<std::string> labels(size_t(1 + data[1] % 4), line);
  const std::string row = qvt::RowLine(labels, run);
  if (row.size() < printed.size() * labels.size() + qvt::LineEnd.size()) __builtin_trap();
  return 0;
}
