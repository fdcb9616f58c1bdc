// The print box: current or marked labels, and this run's left margin, copies, style and
// labels across.
#include <algorithm>

#include "console/strings.h"
#include "qvt/labels/records.h"
#include "qvt/printer/printersetup.h"
#include "qvt/printer/styles.h"
#include "qvt/printing/printrun.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/rdef2.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kAnswerField = 34, kCurrentAnswer = 1, kMarkedAnswer = 2;
constexpr int16_t kEsc = 27, kUp = 0x4800;
constexpr int16_t kMsgCancelled = 7, kMsgNotAllowed = 8, kMsgNoneMarked = 38;

// A value of the run, in the order the box asks them.
struct RunValue {
  int16_t field, stored_in, min, max;
};
constexpr RunValue kRunValues[] = {
    {47, 4, 0, 99},   // left margin
    {35, 7, 1, 99},   // copies
    {36, 23, 0, 96},  // style code
    {37, 24, 1, 4},   // labels across
};
constexpr int16_t kStyleField = 36, kAcrossField = 37;

// Whether the field holds a value the run can take.
bool Acceptable(const RunValue& value) {
  const std::string& text = FieldValues[size_t(value.field)];
  const int16_t v = console::ParseNumber(text);
  if (text.find_first_not_of(' ') == std::string::npos || v < value.min || v > value.max)
    return false;
  if (value.field == kStyleField) return StyleWordOf(v) >= 0;
  if (value.field == kAcrossField) return ColumnsFit(LabelFormat, v);
  return true;
}

// The four values in turn: Up goes back to the one before, a value the run cannot take is
// asked again. False on Esc.
bool AskRunValues() {
  size_t i = 0;
  while (i < std::size(kRunValues)) {
    EDITFLD(kRunValues[i].field);
    if (KeyCode == kEsc) return false;
    if (KeyCode == kUp) {
      if (i > 0) --i;
    } else if (Acceptable(kRunValues[i])) {
      ++i;
    } else {
      MsgNum = kMsgNotAllowed;
      DISPMSG();
    }
  }
  return true;
}

bool AnyMarked() {
  for (int16_t n = 1; n <= RecordCount; ++n)
    if (IndexAddresses[size_t(n)] < 0) return true;
  return false;
}

}  // namespace

bool AskPrintBox(bool& marked, LabelFormatRecord& run) {
  PANEL(16, 2, 23, 79, 43, AttrPanel);
  ShowText(24, 18, 4, AttrPanel);
  // Every run starts from the label format as stored, whatever the last run used.
  for (const RunValue& value : kRunValues)
    SetField(value.field, FieldValues[size_t(value.stored_in)]);
  DISPFLD2(35, 37);
  DISPFLD2(47, 47);
  GETFLD(kAnswerField);
  int16_t field = kAnswerField;
  const int16_t answer = ANSWER2(field, UiText[70]);
  if (answer != kCurrentAnswer && answer != kMarkedAnswer) return false;
  marked = answer == kMarkedAnswer;
  if (marked) {
    // The marked labels are read from the file: changes on the screen would be lost.
    if (EditState > kOpenedForEdit) RequestAbandon();
    if (EditState > kOpenedForEdit) {
      MsgNum = kMsgCancelled;
      return false;
    }
    if (!AnyMarked()) {
      MsgNum = kMsgNoneMarked;
      return false;
    }
  }
  if (!AskRunValues()) return false;
  run = LabelFormat;
  run.LeftMargin = console::ParseNumber(FieldValues[47]);
  run.Copies = console::ParseNumber(FieldValues[35]);
  run.StyleWord = StyleWordOf(console::ParseNumber(FieldValues[36]));
  run.LabelsAcross = console::ParseNumber(FieldValues[37]);
  return true;
}

}  // namespace qvt
