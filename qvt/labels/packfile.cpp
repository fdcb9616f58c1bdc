// Packing the selected label file: the current copy of every record, in key order, written
// as a new data file that takes the old one's place together with a new index. An older file
// comes out in the current version. A file whose line ends an editor changed is written anew
// the same way, in its CR LF form (lineends.cpp): RewriteLabelFile is the one way to do either.
//
// The two files must change as a pair: an index that points into the other data file shows
// wrong or blank labels. Two names of the label file's own (so that no other file's writing in
// the directory can touch them) carry the pack from one pair to the other:
//   NAME.$LB  the packed data file, until it takes the data file's place;
//   NAME.$IX  the old index, until the packed data file is in place.
// The steps, and what stands on the disk after each:
//   1. The packed data is written to NAME.$LB and made to reach the disk.
//        old pair, NAME.$LB (whole or cut short)
//   2. NAME.IDX is renamed NAME.$IX (an index that may not be replaced stops the pack here).
//        old data, no index, NAME.$LB, NAME.$IX
//   3. WriteIndex writes the new index under its scratch name and renames it NAME.IDX.
//        old data, no index or the new one (maybe the index scratch), NAME.$LB, NAME.$IX
//   4. NAME.$LB replaces NAME.LBL in one rename: from here the pack has happened.
//        new pair, NAME.$IX
//   5. NAME.$IX is deleted.
//        new pair
// The old data keeps its blocks, without a name, while the lock of the pack holds it; they are
// freed when the lock lets go at the end, after the call that lets go has returned (the DOS
// layer closes a nameless file in the background), so a large file's freeing does not hold
// up "Done". No step waits on it and no name stands for it: nothing is left to recover.
// FinishCutShortPack brings any of these back to one pair: while NAME.$LB is there, step 4 has
// not happened, so NAME.$IX goes back to NAME.IDX and NAME.$LB and the index scratch are
// deleted (the old pair); a NAME.$IX alone is deleted (the new pair). It runs after a pack,
// undoing one that failed at any step, and whenever the label file is checked for opening, so
// that a pack killed at any point is finished before the file is used; a file whose old index
// cannot be put back (a disk write-protected since) is not opened. A leftover that cannot be
// deleted does no harm: the next check deletes it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/errors.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/strings.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kGoAheadField = 28, kFileBuffer = 4096;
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

std::string PackedDataName() {
  return LabelDir + LabelName + ".$LB";
}

std::string KeptIndexName() {
  return LabelDir + LabelName + ".$IX";
}

// The packed data file's lines, into the scratch slot; the index in memory gets their
// addresses. False when the disk refused any of it.
bool WritePackedRecords() {
  const int16_t kept_width = LabelFormat.LabelWidth, kept_lines = LabelFormat.LinesPerLabel;
  LabelFormat.LabelWidth = kMaxWidth;  // every record read whole
  LabelFormat.LinesPerLabel = kMaxLines;
  FitLineFields();
  console::PutText(UiText[129], 14, 6, AttrText);
  bool written = WriteLine(kSlotScratch, CurrentHeader());
  for (int16_t f = 1; written && f <= RecordCount; ++f) written = CopyRecord(f);
  FileClose(kSlotData);
  LabelFormat.LabelWidth = kept_width;
  LabelFormat.LinesPerLabel = kept_lines;
  FitLineFields();
  return written;
}

// Step 1: the whole new data file on the disk. Its lines are gathered in the slot's buffer and
// reach the file in blocks of kFileBuffer bytes, the last at the commit. False when the disk
// refused any of it.
bool WriteNewDataFile(bool (*write_lines)()) {
  FileClose(kSlotScratch);  // a slot open for writing would keep the file it has
  FileOpen(kSlotScratch, kModeWrite, PackedDataName(), kFileBuffer);
  const bool written = write_lines() && pc::dos::Commit(SlotHandle(kSlotScratch));
  FileClose(kSlotScratch);
  return written;
}

// Steps 2 to 4: the new pair takes the old one's place. False when the disk refused a step.
bool PutPackedPairInPlace() {
  const std::string index = LabelDir + LabelName + ".IDX";
  // A read-only index would be renamed all the same, and then be kept for good: -1, an index
  // whose attributes cannot be read, counts as one too.
  if ((console::FileAttributes(index) & pc::dos::kAttrReadOnly) != 0) return false;
  return pc::dos::Replace(index, KeptIndexName()) && WriteIndex() &&
         pc::dos::Replace(PackedDataName(), LabelDir + LabelName + ".LBL");
}

}  // namespace

int16_t RewriteLabelFile(bool (*write_lines)()) {
  RefusedWritesReported refused;
  pc::ClearLastError();  // a refusal that raised nothing reads as a file that refused
  const bool rewritten = WriteNewDataFile(write_lines) && PutPackedPairInPlace();
  // Said before the leftovers go, whose removal may raise errors of its own; what the disk
  // refuses of it now is done when the file is next checked for opening.
  const int16_t message = rewritten ? 0 : WriteFailureMessage();
  FinishCutShortPack();
  return message;
}

bool FinishCutShortPack() {
  RefusedWritesReported refused;
  const std::string packed = PackedDataName(), kept = KeptIndexName();
  if (console::FileExists(packed)) {
    // The packed data file never took its place: the old index goes back first, so that a
    // stop in between still finds the packed data file and finishes this.
    if (console::FileExists(kept) && !pc::dos::Replace(kept, LabelDir + LabelName + ".IDX"))
      return false;
    if (console::FileExists(IndexScratchName())) pc::dos::Delete(IndexScratchName());
    pc::dos::Delete(packed);
  } else if (console::FileExists(kept)) {
    pc::dos::Delete(kept);
  }
  return true;
}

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
  } else if ((FileMode(kSlotData) != 0 || CheckDataFile()) && LoadIndex() &&
             (IndexFindsItsRecords() || RestoreLineEnds())) {
    SupersededCount = 0;
    DeletedCount = 0;
    const int16_t refusal = RewriteLabelFile(WritePackedRecords);
    MsgNum = refusal == 0 ? kMsgDone : refusal;
    // After a failure the addresses and counters in memory are not those of the index on the
    // disk: the record screen reads them afresh.
    if (refusal != 0) IndexLoaded = false;
  }
  UnlockLabelFile();
}

}  // namespace qvt
