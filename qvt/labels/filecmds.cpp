// What the whole-file commands share: typed names, the scratch file closed, and what a killed
// command left removed.
#include "qvt/labels/filecmds.h"

#include "console/files.h"
#include "console/strings.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"

namespace qvt {

std::string TypedName(int16_t field) {
  return console::Capitals(console::TrimBlanks(FieldValues[size_t(field)]));
}

void RemoveCutShortScratch(const std::string& dir) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  for (const std::string& name : {ScratchNameIn(dir), IndexScratchNameIn(dir)})
    if (console::FileExists(name)) pc::dos::Delete(name);
}

bool CloseScratch(bool written) {
  written = written && pc::dos::Commit(SlotHandle(kSlotScratch));
  FileClose(kSlotScratch);
  if (!written) pc::dos::Delete(ScratchName());
  return written;
}

}  // namespace qvt
