// Looking at records: the status lines of the screen, stepping in key order, marks and the
// find panel.
#include <cstdlib>

#include "console/files.h"
#include "console/machine.h"
#include "console/screen.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/state/state.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/cint2str.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/lab7xtrn.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/screen.h"

namespace qvt {

// Shows the record that CurrentRecord names and moves it through the index: once stepping or
// finding has changed it, ReadRecord fills the line fields and then ShowStatus draws them. The
// sign of an entry in IndexAddresses is the record's mark, its absolute value the address.
// EditState above kOpenedForEdit means that the line fields hold unsaved text, so it is tested
// before they are read over.
int16_t EditState = kAsStored;

bool ChangeRefused() {
  if (ReadOnlyReason == 0) return false;
  MsgNum = ReadOnlyReason;
  return true;
}

namespace {
constexpr int16_t kMsgAtEnd = 6, kMsgSaveOrDropFirst = 2;
constexpr int16_t kMarkField = 38, kSearchText = 19;
constexpr int16_t kMarkThis = 1, kMarkAll = 2, kEsc = 27;

// The search moved to another record: show it.
void ShowCurrentRecord() {
  ReadRecord(CurrentRecord);
  ShowStatus();
}

// The last three places of a number right-aligned in five with blanks.
std::string ThreePlaces(int16_t n) {
  // 42 comes as three blanks and "42"; dropping two places leaves " 42".
  return CINT2STR(' ', n).substr(2);
}
}  // namespace

void ShowMark(int16_t s) {
  const std::string& text = UiText[22];
  if (s == -1)
    console::PutText(text, 5, 14, AttrMark);
  else
    console::PutText(std::string(text.size(), ' '), 5, 14, AttrText);
}

void ShowStatus() {
  // With four label lines this shows fields 8 to 11; LineCount keeps the last one within 8-17.
  DISPFLD2(8, int16_t(7 + LineCount()));
  const int32_t address = IndexAddresses[size_t(CurrentRecord)];
  ShowMark(int16_t(address < 0 ? -1 : address > 0 ? 1 : 0));
  console::PutText(UiText[71] + ThreePlaces(CurrentRecord) + " /" + ThreePlaces(RecordCount), 4, 6,
                   AttrText);
}

void ShowFreeSpace() {
  const int32_t free_bytes = console::DiskFreeBytes(LabelDir.substr(0, 1));
  console::PutText(UiText[72] + " " + std::to_string(free_bytes), 4, 40, AttrText);
}

void StepRecord(int16_t button) {
  if (EditState > kOpenedForEdit) {
    RequestAbandon();
    if (EditState != kAsStored) return;
  }
  EditState = kAsStored;
  if (button == 1) {
    if (CurrentRecord > 1)
      --CurrentRecord;
    else
      MsgNum = kMsgAtEnd;
  } else {
    if (CurrentRecord < RecordCount)
      ++CurrentRecord;
    else
      MsgNum = kMsgAtEnd;
  }
  // Only a step past either end sets MsgNum here, so this relies on it being 0 on entry.
  if (MsgNum != 0) {
    console::FlushKeyboard();
    DISPMSG();
  }
  // Read again at either end as well: that is what drops abandoned changes.
  ReadRecord(CurrentRecord);
  ShowStatus();
}

void MarkRecords() {
  if (ChangeRefused()) return;
  // An unsaved new record has no index entry yet: CurrentRecord still names the stored one before
  // it, and the mark would land there.
  if (EditState > kOpenedForEdit) {
    MsgNum = kMsgSaveOrDropFirst;
    return;
  }
  PANEL(17, 2, 23, 79, 106, AttrPanel);
  ShowText(83, 19, 4, AttrPanel);
  console::PutText(UiText[103], 22, 4, AttrPanel);
  int16_t field = kMarkField;
  ResetField(field);
  DISPFLD2(field, field);
  const int16_t answer = ANSWER2(field, UiText[108]);
  int32_t& current = IndexAddresses[size_t(CurrentRecord)];
  if (answer == kMarkThis) {
    current = -current;
  } else if (answer == kMarkAll) {
    // Taken before the loop, which rewrites the current entry too. All records get the current
    // one's state: with -500 current, 200 and -900 become -200 and -900. The absolute value comes
    // first so that entries already marked do not flip.
    const bool marked = current < 0;
    for (int16_t n = 1; n <= RecordCount; ++n) {
      int32_t& address = IndexAddresses[size_t(n)];
      address = marked ? -std::abs(address) : std::abs(address);
    }
  }
  if (answer != kEsc) IndexDirty = true;
  CLRROWS(17, 23, AttrBackdrop);
  ShowMark(int16_t(IndexAddresses[size_t(CurrentRecord)] < 0 ? -1 : 1));
}

void FindRecord() {
  if (EditState > kOpenedForEdit) {
    RequestAbandon();
    if (EditState != kAsStored) return;
    // The dropped lines must not stay on the screen as if they were stored.
    ShowCurrentRecord();
  }
  EditState = kAsStored;
  PANEL(16, 2, 23, 79, 44, AttrPanel);
  console::PutText(UiText[46], 18, 6, AttrPanel);
  console::PutText(UiText[47], 19, 6, AttrPanel);
  console::PutText(UiText[48], 21, 6, AttrPanel);
  console::PutText(UiText[144], 22, 6, AttrPanel);
  console::PutText(UiText[146], 21, 32, AttrPanel);
  console::PutText(UiText[51], 22, 32, AttrPanel);
  console::PutText(UiText[49], 21, 57, AttrPanel);
  // Both hooks are set before the search starts and cleared once the field is left, so that they
  // stand only while this panel is open.
  SearchHandler = LAB7XTRN;
  ShowFoundRecord = ShowCurrentRecord;
  int16_t key = kNewFind;
  LAB7XTRN(FieldValues, key, MsgNum);
  EDITFLD(kSearchText);
  SearchHandler = nullptr;
  ShowFoundRecord = nullptr;
  CLRROWS(16, 23, AttrBackdrop);
}

}  // namespace qvt
