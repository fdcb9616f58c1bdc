// The record screen: the record on the screen with its status lines, and the bar of ten
// buttons that runs one command per choice until the exit button.
#include "qvt/labels/records.h"

#include "console/screen.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/printing/printrun.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/butthlr.h"
#include "qvt/ui/cint2str.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {
constexpr int16_t kFirstButton = 1, kLastButton = 10;

enum Button : int16_t {
  kPrevious = 1,
  kMark,
  kNext,
  kFind,
  kNew,
  kSave,
  kEdit,
  kPrint,
  kDelete,
  kExit
};

void ShowLineCaptions() {
  for (int16_t k = 1; k <= LineCount(); ++k) {
    const FieldDef& field = FieldDefs[size_t(7 + k)];
    console::PutText(UiText[41] + CINT2STR(' ', k).substr(2) + ":", field.row,
                     int16_t(field.col - 12), AttrText);
  }
}

// The screen lets go of the file: the next visit takes it afresh.
void ReleaseLabelFile() {
  UnlockLabelFile();
  ReadOnlyReason = 0;
}

// Opens the selected file's data and index; false when either cannot be used. checked tells
// whether the data file was checked, which leaves its working message on the line. The file is
// held for change (ReadOnlyReason 0) or shown only, and the index is read after the lock is
// taken: another program may have changed it since this one last read it.
bool OpenLabelFile(bool& checked) {
  checked = FileMode(kSlotData) == 0;
  if (checked && !CheckDataFile()) return false;
  ReadOnlyReason = HoldLabelFile();
  // A file whose line ends an editor changed can be put right only by a program that holds it.
  if (LoadIndex() && (IndexFindsItsRecords() || (ReadOnlyReason == 0 && RestoreLineEnds())))
    return true;
  ReleaseLabelFile();
  return false;
}

// True when the screen may be left: nothing unsaved, or the user drops it.
bool LeaveScreen() {
  if (EditState > kOpenedForEdit) RequestAbandon();
  if (EditState > kOpenedForEdit) return false;
  FileClose(kSlotData);
  FileClose(kSlotIndex);
  // The index in memory is the only place that knows the records saved on this visit: when it
  // cannot be written, the screen stays, so the user can make room and leave again.
  if (IndexDirty && !WriteIndex()) {
    MsgNum = WriteFailureMessage();
    return false;
  }
  IndexLoaded = false;
  ReleaseLabelFile();
  return true;
}

void RunButton(int16_t button) {
  switch (button) {
    case kPrevious:
    case kNext:
      StepRecord(button);
      break;
    case kMark:
      MarkRecords();
      break;
    case kFind:
      FindRecord();
      break;
    case kNew:
    case kEdit:
      NewOrEditRecord(button);
      break;
    case kSave:
      SaveRecord();
      break;
    case kPrint:
      PrintRun();
      break;
    case kDelete:
      DeleteRecord();
      break;
    default:
      break;
  }
}
}  // namespace

void RecordScreen() {
  for (int16_t b = kFirstButton; b <= kLastButton; ++b) ButtonDefs[size_t(b)][5] = 1;
  EditState = kAsStored;
  IndexDirty = false;
  ShowStatus();
  ShowLineCaptions();
  bool checked = false;
  if (!OpenLabelFile(checked)) return;
  ShowFreeSpace();
  ReadRecord(CurrentRecord);
  ShowStatus();
  // The working message goes once the record is there, and a file that may only be shown says
  // so; a message about the record stays.
  if (MsgNum == kMsgWorking) MsgNum = 0;
  if (MsgNum == 0) {
    MsgNum = ReadOnlyReason;
    if (checked || MsgNum != 0) DISPMSG();
  }
  HelpContext = 0;
  int16_t choice = 0;
  for (;;) {
    SHOWHEAD(UiText[42]);
    DrawButtons(kFirstButton, kLastButton);
    int16_t first = kFirstButton, last = kLastButton, show_descriptions = 1;
    BUTTHLR(first, last, choice, show_descriptions, UiText[159]);
    if (choice == kExit) {
      if (LeaveScreen()) return;
    } else {
      RunButton(choice);
    }
    if (MsgNum != 0) DISPMSG();
  }
}

}  // namespace qvt
