// Creating a label file: one blank record in the label format now in force. The new file is
// not selected; the selection before the command is in force again when it ends.
#include <string>

#include "platform/dos.h"
#include "platform/errors.h"
#include "console/files.h"
#include "console/screen.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kNameField = 29, kGoAheadField = 1;
constexpr int16_t kEsc = 27, kMsgNotFound = 29;
// The blank record: 7 lines of 36 characters, the first one text 69.
const std::string kBlankRecordHeader = ".@A0736000000";
constexpr int16_t kBlankRecordEmptyLines = 6;

void DrawPanel() {
  PANEL(6, 2, 18, 79, 147, AttrPanel);
  ShowText(148, 8, 6, AttrPanel);
  console::PutText(UiText[112], 15, 6, AttrPanel);
  console::PutText(UiText[155], 17, 6, AttrPanel);
}

// The scratch file, once all of it is on the disk, under the final name, replacing whatever
// had that name.
bool InstallScratchAs(bool written, const std::string& final_name) {
  return CloseScratch(written) && pc::dos::Replace(ScratchName(), final_name);
}

bool WriteNewLabelFile() {
  const std::string base = LabelDir + LabelName, header = FileHeaderLine();
  // The blank record's body follows the file header and the record header, each with CR LF.
  const int32_t first_address = int32_t(header.size() + 2 + kBlankRecordHeader.size() + 2) + 1;
  // The index goes first. The name passed the check because no data file has it, so an index
  // of that name is a leftover that no record of the new file is in: it is replaced. And
  // should the program stop between the two files, only such a leftover remains, which the
  // next try replaces, instead of a data file without index that blocks the name.
  OpenScratchWrite();
  bool written = WriteLine(kSlotScratch, VersionTag + "001000000000000") &&
                 WriteLine(kSlotScratch, IndexEntryLine(UiText[69], first_address, false));
  if (!InstallScratchAs(written, base + ".IDX")) return false;

  OpenScratchWrite();
  written = WriteLine(kSlotScratch, header) && WriteLine(kSlotScratch, kBlankRecordHeader) &&
            WriteLine(kSlotScratch, UiText[69]);
  for (int16_t k = 0; k < kBlankRecordEmptyLines; ++k)
    written = written && WriteLine(kSlotScratch, "");
  return InstallScratchAs(written, base + ".LBL");
}

}  // namespace

void CreateLabelFile() {
  const std::string kept_name = LabelName, kept_dir = LabelDir;
  SHOWHEAD(UiText[110]);
  HelpContext = 550;
  DrawPanel();
  ResetField(kNameField);
  ResetField(kGoAheadField);
  DISPFLD2(kNameField, kNameField);
  DISPFLD2(kGoAheadField, kGoAheadField);

  for (;;) {
    DISPMSG();
    EDITFLD(kNameField);
    if (KeyCode == kEsc) {
      MsgNum = kMsgCancelled;
      break;
    }
    std::string filespec = TypedName(kNameField);
    int16_t result = CheckLabelFile(filespec, kCreateLabelFile);
    if (result != 0 && result != kMsgNotFound) {
      MsgNum = result;
      continue;
    }
    SetField(kNameField, LabelDir + LabelName);
    DISPFLD2(kNameField, kNameField);
    if (console::DiskFreeBytes(LabelDir.substr(0, 1)) < kSpareBytes) {
      MsgNum = kMsgNoSpace;
      continue;
    }
    std::string answers = UiText[40];
    int16_t field = kGoAheadField;
    if (ANSWER2(field, answers) == 1) {
      // A disk that refuses the files is reported, never the end of the program.
      RefusedWritesReported refused;
      pc::ClearLastError();
      MsgNum = WriteNewLabelFile() ? kMsgDone : WriteFailureMessage();
    }
    break;
  }
  LabelName = kept_name;
  LabelDir = kept_dir;
}

}  // namespace qvt
