// Writing a new label file from imported labels through the scratch file.
#include "qvt/labels/importwriter.h"

#include <algorithm>

#include "platform/dos.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/cint2str.h"

namespace qvt {

namespace {

constexpr int16_t kBlankFill = 32, kMaxLines = 10;
constexpr int16_t kMsgNoLabel = 44;

// The errors by which a disk refuses the files of an import.
bool IsRefusal(int16_t code) {
  switch (code) {
    case pc::kErrFileNotFound:
    case pc::kErrDeviceIo:
    case pc::kErrDiskFull:
    case pc::kErrPermissionDenied:
    case pc::kErrPathAccess:
    case pc::kErrPathNotFound:
      return true;
    default:
      return false;
  }
}

// The label as the next record of the scratch file, its key and address in entry n + 1 of
// the index, n counted on.
bool WriteLabel(const ImportedLabel& label, int16_t& n) {
  const auto two_places = [](int16_t v) { return CINT2STR(kBlankFill, v).substr(3); };
  const size_t k = std::min(label.lines.size(), size_t(kMaxLines));
  size_t width = 0;
  for (size_t i = 0; i < k; ++i) width = std::max(width, label.lines[i].size());
  std::string record = ".@A" + two_places(int16_t(k)) +
                       two_places(int16_t(std::min(width, size_t(INT16_MAX)))) + "000000";
  // The body follows the header line and its CR LF.
  const int32_t address = pc::dos::Tell(SlotHandle(kSlotScratch)) + int32_t(record.size()) + 3;
  ++n;
  const std::string first = k >= 1 ? label.lines[0] : "";
  std::string key = label.key;
  if ((key + first).find_first_not_of(' ') == std::string::npos)
    key = UiText[124] + " " + std::to_string(n) + ")";
  if (key.empty()) key = first;
  std::replace(key.begin(), key.end(), '"', '\'');
  IndexKeys[size_t(n)] = key;
  IndexAddresses[size_t(n)] = label.marked ? -address : address;
  // The whole record in one write: the disk is asked once a label, not once a line.
  for (size_t i = 0; i < k; ++i) record += "\r\n" + label.lines[i];
  return WriteLine(kSlotScratch, record);
}

// The labels of next into the scratch file (slot 5) after its header line, until next gives
// none, 300 are written or a write fails. False when a write failed.
bool WriteLabels(const NextLabel& next, int16_t& n) {
  bool written = WriteLine(kSlotScratch, FileHeaderLine());
  ImportedLabel label;
  while (written && n < kMaxRecords && next(label)) written = WriteLabel(label, n);
  return written;
}

// The scratch file, complete on the disk, and LabelIndex become the label file LabelDir +
// LabelName. The index goes in place first and the data file last: until the data file has
// its name there is no label file of that name, and an index that a stop in between leaves
// alone is replaced by the next import or create of the name. False, with neither new file
// left, when either could not be put in place.
bool InstallLabelFile() {
  const std::string base = LabelDir + LabelName;
  if (!WriteIndex(false)) {
    pc::dos::Delete(ScratchName());
    return false;
  }
  if (pc::dos::Replace(ScratchName(), base + ".LBL")) return true;
  pc::dos::Delete(base + ".IDX");
  pc::dos::Delete(ScratchName());
  return false;
}

// Message 55 says how many characters the import wrote in another form, in place of the
// "#####" of its text in the language file. The count stays in the text until the language
// file is read again, and the next import's count takes its place.
void PutApproximatedCount(int32_t count) {
  static std::string pattern, filled;
  std::string& message = MsgText[size_t(kMsgDoneApproximated)];
  if (message != filled) pattern = message;
  const size_t at = pattern.find("#####");
  filled = pattern;
  if (at != std::string::npos) filled.replace(at, 5, std::to_string(count));
  filled.resize(pattern.size(), ' ');
  message = filled;
}

}  // namespace

DiskRefusals::DiskRefusals()
    : handler_([this](int16_t code) {
        // A drive that is not ready, a printer fault and the unexpected go on to the
        // program's handler as ever.
        if (!IsRefusal(code))
          return handler_.previous ? handler_.previous(code) : pc::ErrorAction::Resume;
        if (first_ == 0) first_ = code;
        return pc::ErrorAction::Resume;
      }) {}

int16_t DiskRefusals::Message() const {
  if (first_ == pc::kErrDiskFull) return kMsgNoSpace;
  return first_ == pc::kErrPermissionDenied ? kMsgWriteProtected : kMsgNotUsable;
}

int16_t WriteImportedLabels(const NextLabel& next, const ImportEnd& end) {
  const DiskRefusals refusals;
  IndexLoaded = false;
  IndexKeys.assign(kMaxRecords + 1, {});
  IndexAddresses.assign(kMaxRecords + 1, 0);
  RecordCount = SupersededCount = DeletedCount = 0;
  RemoveCutShortScratch(LabelDir);  // the index's scratch of an import killed here before
  OpenScratchWrite();
  int16_t n = 0;
  const bool written = refusals.First() == 0 && WriteLabels(next, n);
  RecordCount = n;

  const bool complete = CloseScratch(written && refusals.First() == 0 && !end.stopped && n > 0);
  if (refusals.First() == 0 && n == 0) return kMsgNoLabel;
  if (refusals.First() == 0 && end.stopped) return kMsgCancelled;
  if (!complete) return refusals.Message();
  // The index's own writer reports a refused write by its result: the error is then only in
  // LastError.
  if (!InstallLabelFile())
    return refusals.First() != 0 ? refusals.Message() : WriteFailureMessage();
  if (end.approximated == 0) return kMsgDone;
  PutApproximatedCount(end.approximated);
  return kMsgDoneApproximated;
}

}  // namespace qvt
