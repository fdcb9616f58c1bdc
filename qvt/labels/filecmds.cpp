// What the whole-file commands share: typed names and the scratch file closed.
#include "qvt/labels/filecmds.h"

#include "platform/dos.h"
#include "console/strings.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"

namespace qvt {

std::string TypedName(int16_t field) {
  return console::Capitals(console::TrimBlanks(FieldValues[size_t(field)]));
}

bool CloseScratch(bool written) {
  written = written && pc::dos::Commit(SlotHandle(kSlotScratch));
  FileClose(kSlotScratch);
  if (!written) pc::dos::Delete(ScratchName());
  return written;
}

}  // namespace qvt
