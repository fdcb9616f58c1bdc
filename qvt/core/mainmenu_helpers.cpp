// The small helpers of the main module: multi-line texts, button rows, the label format in
// numbers, leaving no file selected, and the search along the DOS PATH.
#include "platform/machine.h"
#include "qvt/console/files.h"
#include "qvt/console/screen.h"
#include "qvt/console/strings.h"
#include "qvt/core/fields.h"
#include "qvt/core/mainmenu.h"
#include "qvt/core/state.h"
#include "qvt/labels/recordscreen.h"
#include "qvt/ui/butthlr.h"

namespace qvt {

void ShowText(int16_t n, int16_t row, int16_t col, int16_t attr) {
  const std::string& text = UiText[size_t(n)];
  int16_t position = 1;
  for (int16_t line = row;; ++line) {
    std::string piece = console::NextToken(position, text, "~");
    if (!piece.empty()) console::PutText(piece, line, col, attr);
    if (size_t(position) > text.size()) return;
  }
}

void DrawButtons(int16_t first, int16_t last) {
  for (int16_t n = first; n <= last; ++n) DrawButton(n, AttrText);
}

void ApplyLayout() {
  auto number = [](size_t field) { return console::ParseNumber(FieldValues[field]); };
  LabelFormat.LabelWidth = number(2);
  LabelFormat.LinesPerLabel = number(3);
  LabelFormat.LeftMargin = number(4);
  LabelFormat.LineGap = number(5);
  LabelFormat.ColumnGap = number(6);
  LabelFormat.Copies = number(7);
  LabelFormat.StyleCode = number(23);
  LabelFormat.LabelsAcross = number(24);
  FitLineFields();
  SetLineNavigation();
}

void DeselectLabelFile() {
  SetField(26, LabelDir + LabelName);
  LabelName = UiText[4];
  LabelDir.clear();
}

std::string FindOnPath(const std::string& name) {
  // The leading ";" makes the first directory the empty one: the current directory.
  const std::string path = ";" + pc::Machine().dos_path;
  int16_t position = 1;
  // Every entry is tried, the last one too when it is a single character.
  while (size_t(position) <= path.size()) {
    std::string dir = console::NextToken(position, path, ";");
    if (!dir.empty() && dir.back() != ':' && dir.back() != '\\') dir += '\\';
    if (console::FileExists(dir + name)) return dir + name;
  }
  return {};
}

}  // namespace qvt
