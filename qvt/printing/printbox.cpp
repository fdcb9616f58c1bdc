// The print box: current or marked labels, and this run's left margin, copies, style and
// labels across, with what the run takes of them; and the record screen's run through it.
#include <algorithm>

#include "console/strings.h"
#include "platform/keyboard.h"
#include "qvt/labels/records.h"
#include "qvt/printer/printer.h"
#include "qvt/printer/printersetup.h"
#include "qvt/printer/styles.h"
#include "qvt/printing/printrun.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/butthlr.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/rdef2.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kAnswerField = 34, kCurrentAnswer = 1, kMarkedAnswer = 2;
constexpr int16_t kEsc = 27, kUp = 0x4800, kPrintButton = 8;
constexpr int16_t kMsgCancelled = 7, kMsgNotAllowed = 8, kMsgNoneMarked = 38;

// A value of the run, in the order the box asks them: the box's field, the layout field the
// format stores it in, its range, where RunValues holds it.
struct RunValueField {
  int16_t field, stored_in, min, max;
  int32_t RunValues::*member;
};
constexpr RunValueField kRunValues[] = {
    {47, 4, 0, 99, &RunValues::left_margin},
    {35, 7, 1, 99, &RunValues::copies},
    {36, 23, 0, 96, &RunValues::style_code},
    {37, 24, 1, 4, &RunValues::labels_across},
};

const RunValueField& FieldOf(RunValue which) {
  return kRunValues[size_t(which)];
}

// The values as the fields hold them: the box's own or the stored format's.
RunValues ValuesIn(int16_t RunValueField::*field) {
  RunValues values;
  for (const RunValueField& value : kRunValues)
    values.*value.member = console::ParseNumber(FieldValues[size_t(value.*field)]);
  return values;
}

// Whether the box's field holds a value the run can take: a blank one it cannot.
bool Acceptable(RunValue which) {
  const std::string& text = FieldValues[size_t(FieldOf(which).field)];
  return text.find_first_not_of(' ') != std::string::npos &&
         RunValueAccepted(which, console::ParseNumber(text));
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
    } else if (Acceptable(RunValue(i))) {
      ++i;
    } else {
      MsgNum = kMsgNotAllowed;
      DISPMSG();
    }
  }
  return true;
}

// The record screen's answers to the job: the print box, the printer state and the pause box
// after a fault, the pause box after a key, the record and the print button shown.
bool AskOnTheScreen(bool& marked, LabelFormatRecord& run) {
  if (!AskPrintBox(marked, run)) return false;
  HelpContext = 0;
  return true;
}

bool PauseAfterFault() {
  ShowPrinterState(AttrText);
  PausePrint();
  return KeyCode != kEsc;
}

// Any key asks for the pause; a click is no key.
bool CancelAfterKey() {
  if (pc::kbd::PeekKey() < 0 || pc::kbd::ReadKey() == pc::kbd::kClickWord) return false;
  PausePrint();
  return KeyCode == kEsc;
}

void ShowPrintButton() {
  DrawButton(kPrintButton, AttrField);
}

}  // namespace

RunValues StoredRunValues() {
  return ValuesIn(&RunValueField::stored_in);
}

bool RunValueAccepted(RunValue which, int32_t value) {
  if (value < FieldOf(which).min || value > FieldOf(which).max) return false;
  if (which == RunValue::kStyleCode) return StyleWordOf(int16_t(value)) >= 0;
  if (which == RunValue::kLabelsAcross) return ColumnsFit(LabelFormat, int16_t(value));
  return true;
}

std::optional<RunValue> RefusedRunValue(const RunValues& values) {
  for (size_t i = 0; i < std::size(kRunValues); ++i)
    if (!RunValueAccepted(RunValue(i), values.*kRunValues[i].member)) {
      MsgNum = kMsgNotAllowed;
      return RunValue(i);
    }
  return std::nullopt;
}

LabelFormatRecord RunFormat(const RunValues& values) {
  LabelFormatRecord run = LabelFormat;
  run.LeftMargin = int16_t(values.left_margin);
  run.Copies = int16_t(values.copies);
  run.StyleWord = StyleWordOf(int16_t(values.style_code));
  run.LabelsAcross = int16_t(values.labels_across);
  return run;
}

bool AnyLabelMarked() {
  for (int16_t n = 1; n <= RecordCount; ++n)
    if (IndexAddresses[size_t(n)] < 0) return true;
  MsgNum = kMsgNoneMarked;
  return false;
}

bool AskPrintBox(bool& marked, LabelFormatRecord& run) {
  PANEL(16, 2, 23, 79, 43, AttrPanel);
  ShowText(24, 18, 4, AttrPanel);
  // Every run starts from the label format as stored, whatever the last run used.
  for (const RunValueField& value : kRunValues)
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
    if (!AnyLabelMarked()) return false;
  }
  if (!AskRunValues()) return false;
  run = RunFormat(ValuesIn(&RunValueField::field));
  return true;
}

void PrintRun() {
  PrintJob({AskOnTheScreen, PauseAfterFault, CancelAfterKey, ShowStatus, ShowPrintButton});
  CLRROWS(16, 23, AttrBackdrop);
  DISPMSG();
}

}  // namespace qvt
