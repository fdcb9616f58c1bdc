// QVT from start to end: start-up, the main menu, leaving, and what a hangup keeps.
#include "platform/errors.h"
#include "platform/hangup.h"
#include "platform/pc.h"
#include "platform/video.h"
#include "qvt/app/mainmenu.h"
#include "qvt/app/startup.h"
#include "console/screen.h"
#include "qvt/labels/labelstore.h"
#include "qvt/printer/channel.h"
#include "qvt/printer/printer.h"
#include "qvt/state/clipboard.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

// What every way out keeps: the label files closed, the last print job out, the printer's
// time-out as it was before the program, the block clipboard for the next run.
void CloseWhatTheProgramHolds() {
  FileClose(kSlotIndex);
  FileClose(kSlotData);
  ClosePrintChannel();
  SetPrinterTimeout(PrinterPort, -1);
  SaveBlockClipboard();
}

}  // namespace

void LeaveProgram() {
  CloseWhatTheProgramHolds();
  CLRROWS(1, 25, 7);
  console::PutText(UiText[19], 12, 24, 255);
  pc::video::SetCursorPosition(23, 0);
  pc::SetLastWords(UiText[19]);
  pc::Exit(0);
}

void KeepWorkOnHangup() {
  // Nobody is there to answer an error any more: a write that fails is given up.
  pc::ScopedErrorHandler give_up([](int16_t) { return pc::ErrorAction::Resume; });
  if (IndexDirty) WriteIndex();
  CloseWhatTheProgramHolds();
}

int QvtMain() {
  pc::SetHangupHook(KeepWorkOnHangup);
  StartUp();
  MainMenu();
}

}  // namespace qvt
