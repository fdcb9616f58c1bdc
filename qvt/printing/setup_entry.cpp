// The set-up screen's field loop and the full check of its values.
#include <iterator>
#include <string>

#include "console/strings.h"
#include "qvt/labels/records.h"
#include "qvt/printer/printersetup.h"
#include "qvt/printer/styles.h"
#include "qvt/printing/setup.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/lab7pset.h"

namespace qvt {

namespace {

constexpr int16_t kEsc = 27, kUp = 0x4800;
constexpr int16_t kMsgNotAllowed = 8;
constexpr int16_t kWidthField = 2, kLinesField = 3, kStyleField = 23, kAcrossField = 24,
                  kQueueField = 42;

// One field of the loop: a number within min-max, stored at once into its layout value when
// it has one, or an entry of a list.
struct SetupField {
  int16_t field, help, min, max;
  int16_t LabelFormatRecord::*value;
  const char* list;  // entries between backslashes; "" for the answer letters of text 40
};
const SetupField kSetupFields[] = {
    {2, 210, 1, 60, &LabelFormatRecord::LabelWidth, nullptr},
    {3, 210, 1, 10, &LabelFormatRecord::LinesPerLabel, nullptr},
    {4, 220, 0, 99, &LabelFormatRecord::LeftMargin, nullptr},
    {5, 230, 0, 30, &LabelFormatRecord::LineGap, nullptr},
    {6, 240, 0, 99, &LabelFormatRecord::ColumnGap, nullptr},
    {7, 250, 1, 99, &LabelFormatRecord::Copies, nullptr},
    {23, 260, 0, 96, nullptr, nullptr},
    {24, 270, 1, 4, &LabelFormatRecord::LabelsAcross, nullptr},
    {41, 272, 0, 0, nullptr, "\\0\\1\\2\\3\\4\\5\\6\\7\\8\\9\\"},
    {42, 274, 0, 0, nullptr, ""},
    {43, 276, 0, 0, nullptr, "\\1\\2\\"},
    {44, 278, 1, 255, nullptr, nullptr},
    {46, 282, 0, 0, nullptr, "\\ENG\\GER\\"},
};
constexpr size_t kFieldCount = std::size(kSetupFields);

// The yes/no list of the queue field: the first and the last answer letter of text 40.
std::string AnswerList() {
  const std::string& letters = UiText[40];
  if (letters.empty()) return "\\";
  return std::string("\\") + letters.front() + "\\" + letters.back() + "\\";
}

bool Refused() {
  MsgNum = kMsgNotAllowed;
  DISPMSG();
  return false;
}

// Edits the field once: true when it may be left, its value stored where it belongs.
bool EditSetupField(const SetupField& f) {
  if (f.list)
    return ListField(f.field, f.help, f.field == kQueueField ? AnswerList() : f.list) != "-";
  int16_t v = NumberField(f.field, f.help, f.min, f.max);
  if (v < 0) return false;
  if (f.field == kStyleField) {
    int16_t word = StyleWordOf(v);
    if (word < 0) return Refused();
    LabelFormat.StyleWord = word;
  }
  if (f.field == kAcrossField && !ColumnsFit(LabelFormat, v)) return Refused();
  if (f.value) LabelFormat.*f.value = v;
  // The record screen's line fields follow the label's width and lines at once.
  if (f.field == kWidthField) FitLineFields();
  if (f.field == kLinesField) SetLineNavigation();
  return true;
}

bool IsIn(const std::string& text, const std::string& allowed) {
  return !text.empty() && allowed.find(text) != std::string::npos;
}

bool Within(int16_t value, int16_t min, int16_t max) {
  return value >= min && value <= max;
}

}  // namespace

void SetupEntry() {
  size_t i = 0;
  for (;;) {
    const SetupField& f = kSetupFields[i];
    // A style code that names no style came from a file: say so once as the cursor gets there.
    if (f.field == kStyleField && LabelFormat.StyleWord == -1) {
      Refused();
      LabelFormat.StyleWord = 0;
    }
    while (!EditSetupField(f)) KeyCode = 0;
    if (KeyCode == kEsc) return;
    i = KeyCode == kUp ? (i + kFieldCount - 1) % kFieldCount : (i + 1) % kFieldCount;
  }
}

int16_t ValidateSettings() {
  const LabelFormatRecord& f = LabelFormat;
  const bool format = Within(f.LabelWidth, 1, 60) && Within(f.LinesPerLabel, 1, 10) &&
                      Within(f.LeftMargin, 0, 99) && Within(f.LineGap, 0, 30) &&
                      Within(f.ColumnGap, 0, 99) && Within(f.Copies, 1, 99) &&
                      Within(f.LabelsAcross, 1, 4);
  const bool options = IsIn(FieldValues[41], "0123456789") && IsIn(FieldValues[42], UiText[40]) &&
                       IsIn(FieldValues[43], "12") &&
                       Within(console::ParseNumber(FieldValues[44]), 1, 255) &&
                       IsIn("\\" + FieldValues[46] + "\\", "\\ENG\\GER\\");
  return format && options ? -1 : 0;
}

}  // namespace qvt
