// The line fields follow the label format: as wide as a label, and moving between the lines
// that a label has.
#include <algorithm>

#include "console/strings.h"
#include "qvt/labels/records.h"
#include "qvt/printer/styles.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {
constexpr int16_t kFirstLine = 8, kLastLine = 17;
// The form editor's flags that the line fields use.
constexpr int16_t kValid = 0x0002, kEscLeaves = 0x0008, kUpMoves = 0x0010, kDownMoves = 0x0020,
                  kKeepColumn = 0x0100, kLineBlock = 0x0400;
constexpr int16_t kLineFlags = kLineBlock | kKeepColumn | kEscLeaves | kValid;
}  // namespace

int16_t LineCount() {
  // A format field typed out of range must not reach past the ten line fields.
  return std::clamp<int16_t>(console::ParseNumber(FieldValues[3]), 1, 10);
}

void FitLineFields() {
  const int16_t width = std::max<int16_t>(LabelFormat.LabelWidth, 0);
  for (int16_t f = kFirstLine; f <= kLastLine; ++f) {
    FieldDefs[size_t(f)].length = width;
    FieldValues[size_t(f)].resize(size_t(width), ' ');
  }
}

void SetLineNavigation() {
  const int16_t m = LineCount();
  for (int16_t f = kFirstLine; f <= kLastLine; ++f)
    FieldDefs[size_t(f)].flags = kLineFlags | kUpMoves | kDownMoves;
  if (m == 1) {
    FieldDefs[kFirstLine].flags = kLineFlags;
    return;
  }
  FieldDefs[kFirstLine].flags = kLineFlags | kDownMoves;
  FieldDefs[size_t(kFirstLine + m - 1)].flags = kLineFlags | kUpMoves;
}

void ApplyLayout() {
  auto number = [](size_t field) { return console::ParseNumber(FieldValues[field]); };
  LabelFormat.LabelWidth = number(2);
  LabelFormat.LinesPerLabel = number(3);
  LabelFormat.LeftMargin = number(4);
  LabelFormat.LineGap = number(5);
  LabelFormat.ColumnGap = number(6);
  LabelFormat.Copies = number(7);
  LabelFormat.StyleWord = StyleWordOf(number(23));
  LabelFormat.LabelsAcross = number(24);
  FitLineFields();
  SetLineNavigation();
}

}  // namespace qvt
