// CheckLabelFile: a typed name checked for creating or opening a label file; holding a file to
// change.
#include "qvt/labels/checklabelfile.h"

#include "common/checkdrv.h"
#include "common/qualifyp.h"
#include "platform/dos.h"
#include "console/files.h"
#include "console/strings.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr int16_t kMsgOtherFault = 16, kMsgBadName = 17, kMsgFileExists = 18, kMsgNotFound = 29;

constexpr int16_t kLabelFileFlags =
    common::kCheckDrive | common::kNeedDirectory | common::kMustExist;

// The first line of the file that the opener puts into the slot; the slot is closed again.
std::string FirstLine(int16_t slot, void (*open)()) {
  open();
  std::string line;
  if (SlotHandle(slot) >= 0) pc::dos::ReadLine(SlotHandle(slot), line);
  FileClose(slot);
  return line;
}

// Label data and index files begin with their version tag (".LAB114" and the older ones). The
// padding makes a line shorter than four characters fail instead of matching a prefix.
bool StartsWithVersionTag(const std::string& line) {
  return (line + "????").compare(0, 4, ".LAB") == 0;
}

// Whether the entry of that name has the attribute bit; false when there is none.
bool HasAttribute(const std::string& name, uint8_t bit) {
  const int16_t attributes = console::FileAttributes(name);
  return attributes >= 0 && (attributes & bit) != 0;
}

}  // namespace

int16_t StatusMessage(const std::string& table, int16_t status) {
  size_t pair = size_t(status - 1) * 2;
  if (status < 1 || status > 9 || pair + 2 > table.size()) return kMsgOtherFault;
  return console::ParseNumber(table.substr(pair, 2));
}

int16_t ImportFileMessage(int16_t status) {
  return StatusMessage(kImportFileMessages, status);
}

int16_t CheckLabelFile(std::string& filespec, int16_t mode) {
  // Slots 2 and 4 belong to the selected label file, which is about to change: a slot left
  // open in read mode would go on reading the previous file.
  FileClose(kSlotData);
  FileClose(kSlotIndex);

  if (int16_t dot = console::FindLastWild(-1, filespec, "."); dot > 0)
    filespec.erase(size_t(dot - 1));  // the program chooses the extensions itself
  int16_t status = 0;
  std::string drive, directory, name, extension;
  const int16_t flags =
      mode == kOpenLabelFile ? kLabelFileFlags | common::kOnlyRead : kLabelFileFlags;
  common::QUALIFYP(filespec + ".LBL", flags, status, drive, directory, name, extension);
  LabelDir = drive + directory;
  LabelName = name;
  const std::string index = LabelDir + LabelName + ".IDX";
  // Every directory has the devices, whatever the extension: "LPT1" names the printer.
  if (pc::dos::IsDevice(LabelDir + LabelName)) return kMsgBadName;
  if (status == common::kNameNotFound && mode == kCreateLabelFile) {
    // No data file has the name: an index that has it is a leftover, which the new index
    // replaces unless nothing may replace it.
    if (HasAttribute(index, pc::dos::kAttrDirectory)) return kMsgOtherFault;
    if (HasAttribute(index, pc::dos::kAttrReadOnly)) return kMsgReadOnlyFile;
  }
  if (status != common::kNameValid) return StatusMessage(kLabelFileMessages, status);
  if (!FinishCutShortPack()) return WriteFailureMessage();

  // The data file exists; a file to be created must not, one to be opened needs its index.
  bool has_index = console::FileExists(index) != 0;
  if (mode == kCreateLabelFile) return kMsgFileExists;
  if (mode == kOpenLabelFile && !has_index) return kMsgNotFound;
  if (!StartsWithVersionTag(FirstLine(kSlotData, OpenDataRead))) return kMsgNotLabelFile;
  if (has_index && !StartsWithVersionTag(FirstLine(kSlotIndex, OpenIndexRead)))
    return kMsgIndexDamaged;
  return 0;
}

int16_t HoldLabelFile() {
  if (common::CHECKDRV(LabelDir) == common::kDriveReadOnly) return kMsgWriteProtected;
  for (const char* extension : {".LBL", ".IDX"})
    if (HasAttribute(LabelDir + LabelName + extension, pc::dos::kAttrReadOnly))
      return kMsgReadOnlyFile;
  return LockLabelFile() ? 0 : kMsgInUse;
}

}  // namespace qvt
