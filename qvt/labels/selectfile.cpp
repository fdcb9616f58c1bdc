// Selecting a label file: a typed name, or a choice from the list of files a wildcard name
// matches; the file chosen may be recorded in QVT.CFG as the one to start with.
#include <span>
#include <vector>

#include "common/checkdrv.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/strings.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/state/config.h"
#include "qvt/state/state.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/helphdlr.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kNameField = 26, kRecordField = 27;
constexpr int16_t kEnter = 13, kEsc = 27;
constexpr int16_t kF1 = -59;  // the list returns an extended key as minus its scan code
constexpr int16_t kListRow = 9, kListCol = 62, kListRows = 11;
constexpr int16_t kMsgNoMatch = 29, kMsgNameTooLong = 16;
// QVT.CFG keeps the name of the file to start with in 55 characters.
constexpr size_t kRecordedLength = 55;

void DrawPanel() {
  PANEL(6, 2, 22, 79, 111, AttrPanel);
  ShowText(98, 8, 6, AttrPanel);
  console::PutText(UiText[116], 16, 6, AttrPanel);
  console::PutText(UiText[117], 19, 6, AttrPanel);
  console::DrawFrame(8, 61, 20, 74, 1, AttrFrame);
  console::PutText(UiText[118], 8, 63, AttrFrame);
}

// A write-protected disk is no fault here: its label files are opened to be read.
int16_t DriveMessage(const std::string& drive) {
  switch (common::CHECKDRV(drive)) {
    case common::kDriveMissing:
      return 20;
    case common::kDriveNoDisk:
      return 15;
    default:
      return 0;
  }
}

// The first entry from 1 to count whose first character is the letter in capitals; the
// selection when none is.
int16_t EntryStartingWith(const std::vector<std::string>& list, int16_t count, int16_t letter,
                          int16_t selection) {
  char capital = char(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
  for (int16_t n = 1; n <= count; ++n)
    if (!list[size_t(n)].empty() && list[size_t(n)][0] == capital) return n;
  return selection;
}

// The files matching the pattern, sorted, for the user to choose from: the chosen name, or
// empty after Esc.
std::string ChooseFromList(const std::string& pattern, int16_t count) {
  std::vector<std::string> list(size_t(count) + 1, std::string(12, ' '));
  list[0] = pattern;
  console::ListMatches(list);
  console::SortStrings(list, 1, count, 0);
  int16_t height = count > 10 ? kListRows : count, selection = 1;
  for (;;) {
    int16_t key = count;
    console::PickList(std::span(list).subspan(1), height, key, selection, AttrMark, AttrField,
                      kListRow, kListCol);
    if (key == kEnter) return console::TrimBlanks(list[size_t(selection)]);
    if (key == kEsc) return {};
    if (key == kF1 && HelpActive == 0) HELPHDLR();  // the list reads keys without GETKEY
    if (key >= 33 && key <= 122) selection = EntryStartingWith(list, count, key, selection);
  }
}

void ShowSelectedOnBottomLine() {
  std::string name = LabelDir + LabelName + std::string(38, ' ');
  console::PutText(UiText[119] + name.substr(0, 34), 25, 2, AttrText);
}

// Records the selected file as the one to start with. A name longer than the configuration
// keeps would come back cut, naming another file or none, so it is not recorded at all.
void RecordAsStartFile() {
  std::string full = LabelDir + LabelName;
  if (full.size() > kRecordedLength) {
    MsgNum = kMsgNameTooLong;
    return;
  }
  MsgNum = 0;
  SaveLastFile(full);
  if (MsgNum == 0) MsgNum = kMsgDone;
}

}  // namespace

void SelectLabelFile() {
  SHOWHEAD(UiText[109]);
  HelpContext = 500;
  IndexLoaded = false;
  DrawPanel();
  ResetField(kRecordField);
  if (!LabelDir.empty()) SetField(kNameField, LabelDir + LabelName);
  DISPFLD2(kNameField, kRecordField);

  for (;;) {
    console::BlankRect(kListRow, kListCol, 19, 73, AttrMark);
    EDITFLD(kNameField);
    if (KeyCode == kEsc) {
      MsgNum = kMsgCancelled;
      break;
    }
    std::string typed = TypedName(kNameField);
    if (typed.empty()) typed = "*";
    std::string drive, directory, name, extension;
    console::SplitFileSpec(typed, drive, directory, name, extension);
    if (name.empty()) name = "*";
    std::string filespec = drive + directory + name + ".LBL";
    if (int16_t message = DriveMessage(drive)) {
      MsgNum = message;
      DISPMSG();
      continue;
    }
    if (name.find_first_of("*?") != std::string::npos) {
      int16_t count = console::CountMatches(filespec);
      if (count == 0) {
        MsgNum = kMsgNoMatch;
        DISPMSG();
        continue;
      }
      std::string chosen = ChooseFromList(filespec, count);
      if (chosen.empty()) continue;
      filespec = drive + directory + chosen;
    }

    int16_t result = CheckLabelFile(filespec, kOpenLabelFile);
    if (result != 0) {
      LabelName = UiText[4];
      LabelDir.clear();
    }
    ShowSelectedOnBottomLine();
    if (result != 0) {
      MsgNum = result;
      DISPMSG();
      continue;
    }
    SetField(kNameField, LabelDir + LabelName);
    DISPFLD2(kNameField, kNameField);
    ReadFileFormat();
    ApplyLayout();
    std::string answers = UiText[40];
    int16_t field = kRecordField;
    if (ANSWER2(field, answers) == 1) RecordAsStartFile();
    break;
  }
}

void DeselectLabelFile() {
  SetField(26, LabelDir + LabelName);
  LabelName = UiText[4];
  LabelDir.clear();
}

}  // namespace qvt
