// LAB7FILE: the openers of the label data file, its index, QVT.CFG and the scratch file.
#include "qvt/state/lab7file.h"

#include <string>

#include "platform/dos.h"
#include "console/files.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr int16_t kFileBuffer = 4096;
// The data file whose lock this program holds, empty when none.
std::string g_locked;

std::string DataFileName() {
  return LabelDir + LabelName + ".LBL";
}

std::string IndexFileName() {
  return LabelDir + LabelName + ".IDX";
}

}  // namespace

void OpenDataAppend() {
  FileOpen(kSlotData, kModeAppend, DataFileName(), kFileBuffer);
}

void OpenDataBytes() {
  FileOpen(kSlotData, kModeBytes, DataFileName(), kFileBuffer);
}

void OpenDataRead() {
  FileOpen(kSlotData, kModeRead, DataFileName(), kFileBuffer);
}

void OpenIndexWrite() {
  FileOpen(kSlotIndex, kModeWrite, IndexFileName(), kFileBuffer);
}

void OpenIndexRead() {
  FileOpen(kSlotIndex, kModeRead, IndexFileName(), kFileBuffer);
}

int16_t OpenConfigFile() {
  // Random byte access would create a missing file; the configuration must exist instead.
  std::string name = ProgramDir + "QVT.CFG";
  if (!console::FileExists(name)) return -1;
  FileOpen(kSlotConfig, kModeBytes, name, kFileBuffer);
  return 0;
}

void OpenScratchWrite() {
  FileOpen(kSlotScratch, kModeWrite, ScratchName(), kFileBuffer);
}

bool LockLabelFile() {
  if (!pc::dos::Lock(DataFileName())) return false;
  g_locked = DataFileName();
  return true;
}

void UnlockLabelFile() {
  if (!g_locked.empty()) pc::dos::Unlock(g_locked);
  g_locked.clear();
}

std::string ScratchName() {
  return ScratchNameIn(LabelDir);
}

std::string ScratchNameIn(const std::string& dir) {
  return dir + "$-kuro-$.$$$";
}

}  // namespace qvt
