// Packing the selected label file: the current copy of every record, in key order, written
// under the scratch name and put in place of the data file only when complete. An older file
// comes out in the current version.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"
#include "qvt/console/files.h"
#include "qvt/console/screen.h"
#include "qvt/console/strings.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/recordscreen.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kGoAheadField = 28;
constexpr int16_t kMaxLines = 10, kMaxWidth = 60;
// A header of the oldest version holds the tag and the 15 format characters only.
constexpr size_t kShortHeader = 22, kFormatLength = 15;

std::string TwoDigits(int16_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", std::abs(int(n)) % 100);
  return text;
}

// The data file's first line in the current version; a short header gets the program
// options that later versions keep behind the format.
std::string CurrentHeader() {
  OpenDataRead();
  pc::dos::Handle h = SlotHandle(kSlotData);
  std::string header;
  pc::dos::Seek(h, 0);
  pc::dos::ReadLine(h, header);
  if (header.size() == kShortHeader) header += BuildLayoutBlock().substr(kFormatLength);
  return VersionTag + header.substr(std::min(header.size(), VersionTag.size()));
}

// Record f as the data file holds it: its own header's line count and width, its lines as
// they are; the index entry gets the new address and keeps its mark.
bool CopyRecord(int16_t f) {
  char number[8];
  std::snprintf(number, sizeof number, "%5d", int(f));
  console::PutText(number, 14, 24, AttrText);
  ReadRecord(f);
  const int32_t old_address = IndexAddresses[size_t(f)];
  std::string header = ReadRecordHeader(std::abs(old_address)) + std::string(7, ' ');
  // The line fields hold at most ten lines, whatever a damaged header claims.
  int16_t lines = std::clamp<int16_t>(console::ParseNumber(header.substr(3, 2)), 0, kMaxLines);
  int16_t width = console::ParseNumber(header.substr(5, 2));
  const std::string new_header = ".@A" + TwoDigits(lines) + TwoDigits(width) + "000000";
  // The body starts after the header line and its CR LF.
  const int32_t address =
      pc::dos::Tell(SlotHandle(kSlotScratch)) + int32_t(new_header.size()) + 2 + 1;
  IndexAddresses[size_t(f)] = old_address < 0 ? -address : address;
  return WriteRecord(kSlotScratch, new_header, lines);
}

bool EnoughSpace() {
  int32_t needed = console::FileLength(LabelDir + LabelName + ".LBL") + kSpareBytes;
  return console::DiskFreeBytes(LabelDir.substr(0, 1)) >= needed;
}

// The whole new data file under the scratch name, on the disk; the index in memory holds
// its addresses. False when it could not be written whole: then there is no scratch file.
bool WritePackedFile() {
  OpenScratchWrite();
  const int16_t kept_width = LabelFormat.LabelWidth, kept_lines = LabelFormat.LinesPerLabel;
  LabelFormat.LabelWidth = kMaxWidth;  // every record read whole
  LabelFormat.LinesPerLabel = kMaxLines;
  FitLineFields();
  console::PutText(UiText[129], 14, 6, AttrText);
  bool written = WriteLine(kSlotScratch, CurrentHeader());
  for (int16_t f = 1; written && f <= RecordCount; ++f) written = CopyRecord(f);
  FileClose(kSlotData);
  written = CloseScratch(written);
  LabelFormat.LabelWidth = kept_width;
  LabelFormat.LinesPerLabel = kept_lines;
  FitLineFields();
  return written;
}

}  // namespace

void PackLabelFile() {
  SHOWHEAD(UiText[121]);
  HelpContext = 600;
  IndexLoaded = false;
  OverflowFlag = false;
  PANEL(6, 2, 12, 79, 123, AttrPanel);
  ShowText(125, 8, 6, AttrPanel);
  ResetField(kGoAheadField);
  std::string answers = UiText[40];
  int16_t field = kGoAheadField;
  std::string filespec = LabelDir + LabelName;
  if (ANSWER2(field, answers) != 1) {
    MsgNum = kMsgCancelled;
  } else if (int16_t result = CheckLabelFile(filespec, kOpenLabelFile); result != 0) {
    MsgNum = result;
  } else if (int16_t reason = HoldLabelFile(); reason != 0) {
    MsgNum = reason;  // only read here, or being changed by another program
  } else if (!EnoughSpace()) {
    MsgNum = kMsgNoSpace;
  } else if ((FileMode(kSlotData) != 0 || CheckDataFile()) && LoadIndex()) {
    // Both new files are complete on the disk before either takes its place, and each
    // replacement is one step that never leaves the name without a file: a stop or a failure
    // while anything is written leaves the old pair. Only between the two replacements, where
    // nothing is written, do the new index and the old data stand together.
    bool packed = WritePackedFile();
    if (packed) {
      SupersededCount = 0;
      DeletedCount = 0;
      packed = WriteIndex();
      if (!packed) pc::dos::Delete(ScratchName());
    }
    if (!packed) {
      // The addresses and counters in memory are read afresh from the old index when the
      // record screen opens.
      IndexLoaded = false;
      MsgNum = kMsgNoSpace;
      UnlockLabelFile();
      return;
    }
    pc::dos::Replace(ScratchName(), LabelDir + LabelName + ".LBL");
    MsgNum = kMsgDone;
  }
  UnlockLabelFile();
}

}  // namespace qvt
