// Changing records: typing a new one or editing the one on the screen, saving it under a key,
// deleting it, and the question before unsaved changes are dropped.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/tty.h"
#include "console/files.h"
#include "console/machine.h"
#include "console/screen.h"
#include "console/strings.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/state/state.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/extract.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/screen.h"
#include "qvt/ui/window.h"

namespace qvt {

namespace {
constexpr int16_t kMsgCancelled = 7, kMsgDone = 11, kMsgDiskLow = 14, kMsgOverflowNotSaved = 30,
                  kMsgFileFull = 34, kMsgNothingToSave = 35, kMsgNoKey = 36;
constexpr int16_t kMsgNotAllowed = 8;  // a label line that would read as a record header
constexpr int16_t kFirstLine = 8, kLastLine = 17, kLines = 10;
constexpr int16_t kKeyField = 20, kSaveField = 21, kDeleteField = 22, kDropField = 33;
constexpr int16_t kKeyLength = 60, kMaxParts = 20, kYes = 1, kEsc = 27;
constexpr int32_t kMinFreeBytes = 50000;
constexpr int16_t kNewButton = 5;

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void Bell() {
  pc::tty::PutChar(7);
}

// "R" and a digit name a label line: R1-R9 lines 1-9, R0 line 10; 0 for any other part.
int16_t LineOfPart(const std::string& part) {
  if (part.size() != 2 || (part[0] != 'R' && part[0] != 'r')) return 0;
  if (part[1] < '0' || part[1] > '9') return 0;
  return part[1] == '0' ? kLines : int16_t(part[1] - '0');
}

// The parts of a recipe between its "/", trimmed; the first part of blanks only ends them.
std::vector<std::string> RecipeParts(const std::string& recipe) {
  std::vector<std::string> parts;
  const std::string text = recipe + "/";
  int16_t position = 1;
  while (parts.size() < size_t(kMaxParts)) {
    std::string part = console::TrimBlanks(EXTRACT(text, position, "/"));
    if (part.empty()) break;
    parts.push_back(part);
  }
  return parts;
}

std::vector<std::string> LineTexts() {
  return {FieldValues.begin() + kFirstLine, FieldValues.begin() + kLastLine + 1};
}

// The first line field up to last whose text begins with ".@": the data file would read it as
// the header of another record. 0 when there is none.
int16_t LineLikeAHeader(int16_t last) {
  for (int16_t f = kFirstLine; f <= last; ++f)
    if (FieldValues[size_t(f)].starts_with(".@")) return f;
  return 0;
}

void BlankLines() {
  for (int16_t f = kFirstLine; f <= kLastLine; ++f)
    FieldValues[size_t(f)].assign(FieldValues[size_t(f)].size(), ' ');
}

// Asks for the key until one is built and confirmed; false when the user pressed Esc.
bool AskForKey(std::string& key) {
  for (;;) {
    console::PutText(UiText[59], 20, 6, AttrPanel);
    console::PutText(UiText[60], 18, 6, AttrPanel);
    DISPFLD2(kKeyField, kKeyField);
    EDITFLD(kKeyField);
    if (KeyCode == kEsc) return false;
    key = KeyFromRecipe(FieldValues[kKeyField]);
    if (key.empty()) {
      MsgNum = kMsgNoKey;
    } else {
      SetField(kKeyField, key);
      console::PutText(FieldValues[kKeyField], 18, 17, AttrField);
      console::PutText(UiText[61], 18, 6, AttrPanel);
      console::PutText(UiText[62], 20, 6, AttrPanel);
      int16_t field = kSaveField;
      ResetField(field);
      if (ANSWER2(field, UiText[40]) == kYes) return true;
    }
    DISPMSG();
    console::PutText(std::string(16, ' '), 20, 6, AttrPanel);
  }
}

// The first check that refuses the save posts its message.
bool SaveAllowed() {
  if (ChangeRefused()) return false;
  if (RecordCount == kMaxRecords && EditState > kOpenedForEdit)
    MsgNum = kMsgFileFull;
  else if (EditState == kLinesChanged && OverflowFlag)
    MsgNum = kMsgOverflowNotSaved;
  else if (EditState == kAsStored)
    MsgNum = kMsgNothingToSave;
  else if (console::DiskFreeBytes(LabelDir.substr(0, 1)) < kMinFreeBytes)
    MsgNum = kMsgDiskLow;
  return MsgNum == 0;
}

// Writes the record on the screen under the key; false when its new copy could not be written,
// and then the index and the old copy are as they were. The new copy is appended before the
// old one is marked superseded, so a save cut short at any write leaves the old copy readable.
bool StoreRecord(const std::string& key) {
  if (EditState == kNewRecord) {
    if (!AppendRecord(key, int16_t(RecordCount + 1))) return false;
    ++RecordCount;
    CurrentRecord = RecordCount;
    ShowFreeSpace();
  } else if (EditState == kLinesChanged) {
    const int32_t old_address = std::abs(IndexAddresses[size_t(CurrentRecord)]);
    if (!AppendRecord(key, CurrentRecord)) return false;
    SetRecordStatus('U', old_address);
    ++SupersededCount;
  } else {
    IndexKeys[size_t(CurrentRecord)] = key;
  }
  return true;
}

// The only record of a file is never removed: a blank, unmarked record takes its place. False
// when it could not be written, and then the old one stays.
bool ReplaceByBlankRecord() {
  const int32_t old_address = std::abs(IndexAddresses[size_t(CurrentRecord)]);
  BlankLines();
  SetField(kFirstLine, UiText[69]);
  if (!AppendRecord(UiText[69], CurrentRecord)) return false;
  SetRecordStatus('U', old_address);
  ++SupersededCount;
  return true;
}

void RemoveCurrentRecord() {
  SetRecordStatus('D', std::abs(IndexAddresses[size_t(CurrentRecord)]));
  // The entries after it move one place towards the start; the lists keep their size.
  IndexKeys.erase(IndexKeys.begin() + CurrentRecord);
  IndexKeys.emplace_back();
  IndexAddresses.erase(IndexAddresses.begin() + CurrentRecord);
  IndexAddresses.push_back(0);
  ++DeletedCount;
  --RecordCount;
  if (CurrentRecord > RecordCount) --CurrentRecord;
}
}  // namespace

bool AskYes(int16_t field) {
  ResetField(field);
  Bell();
  return ANSWER2(field, UiText[40]) == kYes;
}

void SortIndexKeepingCurrent() {
  // Found again by its address: keys need not be unique.
  const int32_t address = std::abs(IndexAddresses[size_t(CurrentRecord)]);
  SortIndex();
  for (int16_t n = 1; n <= RecordCount; ++n) {
    if (std::abs(IndexAddresses[size_t(n)]) == address) {
      CurrentRecord = n;
      return;
    }
  }
}

std::string KeyFromRecipe(const std::string& recipe) {
  const std::vector<std::string> parts = RecipeParts(recipe);
  const int16_t m = LineCount();
  std::string key;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    for (size_t j = 0; j < i; ++j)
      if (parts[j] == part) part.clear();
    if (int16_t line = LineOfPart(part); line != 0)
      part = line <= m ? console::TrimBlanks(FieldValues[size_t(kFirstLine + line - 1)]) : "";
    if (!part.empty()) key += part + ",";
  }
  if (parts.empty()) {
    const std::string first_line = TrimRight(FieldValues[kFirstLine]);
    const size_t blank = first_line.rfind(' ');
    if (blank != std::string::npos) key = first_line.substr(blank + 1);
  }
  key = TrimRight(key.substr(0, kKeyLength));
  if (!key.empty() && key.back() == ',') key.pop_back();
  for (char& c : key)
    if (c == '"') c = '\'';
  return key;
}

void RequestAbandon() {
  WINDOW(11, 8, 22, 37, AttrMark, 3, AttrFrame);
  ShowText(73, 12, 10, AttrMark);
  console::PutText(UiText[77], 18, 10, AttrMark);
  if (AskYes(kDropField)) EditState = kAsStored;
  CLOSEWIN();
  console::FlushKeyboard();
}

void NewOrEditRecord(int16_t button) {
  if (ChangeRefused()) return;
  bool is_new = button == kNewButton;
  if (!is_new && OverflowFlag) {
    MsgNum = kMsgOverflow;
    DISPMSG();
  }
  if (EditState == kNewRecord && !is_new) EditState = kTakeUpNew;
  if (EditState > kOpenedForEdit && is_new) {
    RequestAbandon();
    if (EditState != kAsStored) return;
  }
  const std::vector<std::string> before = LineTexts();
  if (RecordCount == kMaxRecords) {
    MsgNum = kMsgFileFull;
    DISPMSG();
  }
  if (is_new) BlankLines();
  ShowStatus();
  if (EditState == kTakeUpNew) is_new = true;
  if (is_new) {
    EditState = kNewRecord;
    ShowMark(1);
  } else if (EditState == kAsStored) {
    EditState = kOpenedForEdit;
  }
  // However the lines were typed or pasted, the editor is left only without such a line.
  const int16_t last_line = int16_t(kFirstLine + LineCount() - 1);
  for (int16_t current = kFirstLine; current != 0;) {
    int16_t first = kFirstLine, last = last_line;
    SCNSDVR(first, last, current, FieldDefs, FieldValues);
    current = LineLikeAHeader(last_line);
    if (current != 0) {
      MsgNum = kMsgNotAllowed;
      DISPMSG();
    }
  }
  if (!is_new && LineTexts() != before) {
    EditState = kLinesChanged;
    IndexAddresses[size_t(CurrentRecord)] = std::abs(IndexAddresses[size_t(CurrentRecord)]);
    ShowMark(1);
  }
}

void SaveRecord() {
  if (!SaveAllowed()) return;
  PANEL(16, 2, 23, 79, 53, AttrPanel);
  ShowText(55, 19, 21, AttrPanel);
  ResetField(kKeyField);
  if (EditState < kNewRecord) SetField(kKeyField, IndexKeys[size_t(CurrentRecord)]);
  std::string key;
  if (!AskForKey(key)) {
    MsgNum = kMsgCancelled;
  } else if (!StoreRecord(key)) {
    MsgNum = kMsgDiskLow;  // the lines stay on the screen, unsaved
  } else {
    SortIndexKeepingCurrent();
    ReadRecord(CurrentRecord);
    ShowStatus();
    IndexDirty = true;
    EditState = kAsStored;
    MsgNum = kMsgDone;
  }
  DISPMSG();
  CLRROWS(16, 23, AttrBackdrop);
}

void DeleteRecord() {
  if (ChangeRefused()) return;
  if (EditState > kOpenedForEdit) {
    RequestAbandon();
    if (EditState != kAsStored) return;
    ReadRecord(CurrentRecord);
    ShowStatus();
  }
  EditState = kAsStored;
  WINDOW(11, 36, 22, 65, AttrMark, 3, AttrFrame);
  ShowText(64, 12, 38, AttrMark);
  console::PutText(UiText[67], 18, 38, AttrMark);
  if (!AskYes(kDeleteField)) {
    MsgNum = kMsgCancelled;
  } else if (RecordCount == 1 && !ReplaceByBlankRecord()) {
    MsgNum = kMsgDiskLow;
  } else {
    if (RecordCount > 1) RemoveCurrentRecord();
    IndexDirty = true;
    MsgNum = kMsgDone;
  }
  DISPMSG();
  CLOSEWIN();
  ReadRecord(CurrentRecord);
  ShowStatus();
  ShowFreeSpace();
  console::FlushKeyboard();
}

}  // namespace qvt
