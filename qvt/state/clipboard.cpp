// QVT.SAV: the form editor's block clipboard saved at the end and read at the start.
#include "qvt/state/clipboard.h"

#include <string>

#include "platform/dos.h"
#include "console/files.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr size_t kMaxRows = 10;
constexpr size_t kRowLength = 60;

std::string SaveFileName() {
  return ProgramDir + "QVT.SAV";
}

}  // namespace

void LoadBlockClipboard() {
  std::string name = SaveFileName();
  if (!console::FileExists(name)) return;
  LastFileName = name;
  // Row 0 stays unused, hence one entry more than there are rows.
  BlockRows.assign(kMaxRows + 1, {});
  FileOpen(kSlotScratch, kModeRead, name, 512);
  pc::dos::Handle h = SlotHandle(kSlotScratch);
  size_t n = 0;
  std::string line;
  // The handle is -1 when the error handler let a failed open pass; the file then counts as empty.
  while (h >= 0 && n < kMaxRows && pc::dos::ReadLine(h, line))
    BlockRows[++n] = line.substr(0, kRowLength);
  FileClose(kSlotScratch);
  // Saving runs to the last entry, so unread rows are cut off: 3 lines read leave 4 entries, rows
  // 1 to 3.
  BlockRows.resize(n + 1);
  if (n > 0) BlockFull = -1;
}

void SaveBlockClipboard() {
  if (BlockFull == 0) return;
  LastFileName = SaveFileName();
  FileOpen(kSlotScratch, kModeWrite, LastFileName, 512);
  pc::dos::Handle h = SlotHandle(kSlotScratch);
  for (size_t i = 1; h >= 0 && i < BlockRows.size(); ++i) {
    std::string line = BlockRows[i] + "\r\n";
    if (!pc::dos::Write(h, line.data(), int32_t(line.size()))) break;
  }
  // OpenScratchWrite uses this slot in the same mode; were it still open, FileOpen would keep
  // QVT.SAV and ignore the new name.
  FileClose(kSlotScratch);
}

}  // namespace qvt
