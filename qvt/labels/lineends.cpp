// A label file whose CR LF line ends an editor changed: sed 's/\r$//' or a Linux editor leaves
// LF alone, and the data file is then one byte a line shorter than the index counts, so that no
// address lands on its record any more. The index itself is whole: its keys and marks are all
// there, and each address still names its record in the CR LF form of the data file. When all
// of them do, the user may have the file written in that form again, through the pack's safety
// (RewriteLabelFile), and then every address is right as it stands.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/machine.h"
#include "console/screen.h"
#include "platform/dos.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/screen.h"
#include "qvt/ui/window.h"

namespace qvt {

namespace {

constexpr int16_t kRepairField = 33;
// A record header line, and the bytes from its start to its body with CR LF.
constexpr size_t kHeaderLength = 13;
constexpr int32_t kHeaderBytes = 15;
// A line read at this length may have been cut: its CR LF form is not known.
constexpr size_t kLongestLine = 32767;

// The addresses the records of the data file have in its CR LF form, in ascending order; empty
// when that form is not known or would not fit 32 bits.
std::vector<int32_t> AddressesInCrLfForm() {
  std::vector<int32_t> addresses;
  OpenDataRead();
  pc::dos::Handle h = SlotHandle(kSlotData);
  if (h < 0 || !pc::dos::Seek(h, 0)) return {};
  int64_t position = 1;
  std::string line;
  while (pc::dos::ReadLine(h, line)) {
    if (line.size() >= kLongestLine || position + kHeaderBytes > INT32_MAX) return {};
    if (line.size() == kHeaderLength && line.starts_with(".@"))
      addresses.push_back(int32_t(position + kHeaderBytes));
    position += int64_t(line.size()) + 2;
  }
  return addresses;
}

}  // namespace

bool IndexFitsCrLfForm() {
  const std::vector<int32_t> records = AddressesInCrLfForm();
  FileClose(kSlotData);
  if (records.empty()) return false;
  for (int16_t n = 1; n <= RecordCount; ++n)
    if (!std::binary_search(records.begin(), records.end(),
                            int32_t(std::abs(int64_t(IndexAddresses[size_t(n)])))))
      return false;
  return true;
}

namespace {

// Every line of the data file as it is read, with CR LF, into the scratch slot.
bool WriteCrLfForm() {
  OpenDataRead();
  pc::dos::Handle h = SlotHandle(kSlotData);
  bool written = h >= 0 && pc::dos::Seek(h, 0);
  std::string line;
  while (written && pc::dos::ReadLine(h, line)) written = WriteLine(kSlotScratch, line);
  FileClose(kSlotData);
  return written;
}

bool RepairWanted() {
  WINDOW(11, 8, 22, 37, AttrMark, 3, AttrFrame);
  ShowText(56, 12, 10, AttrMark);
  console::PutText(UiText[57], 18, 10, AttrMark);
  const bool yes = AskYes(kRepairField);
  CLOSEWIN();
  console::FlushKeyboard();
  return yes;
}

}  // namespace

bool RestoreLineEnds() {
  if (!IndexFitsCrLfForm()) {
    MsgNum = kMsgIndexDamaged;
    return false;
  }
  if (!RepairWanted()) {
    MsgNum = kMsgCancelled;
    return false;
  }
  if (int16_t refusal = RewriteLabelFile(WriteCrLfForm); refusal != 0) {
    MsgNum = refusal;
    return false;
  }
  MsgNum = kMsgDone;
  IndexLoaded = true;
  return true;
}

}  // namespace qvt
