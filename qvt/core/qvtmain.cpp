#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/video.h"
#include "qvt/console/screen.h"
#include "qvt/core/clipboard.h"
#include "qvt/core/startup.h"
#include "qvt/core/state.h"
#include "qvt/labels/filer.h"
#include "qvt/printing/printer.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/screen.h"

namespace qvt {

void LeaveProgram() {
  FileClose(kSlotIndex);
  FileClose(kSlotData);
  SetPrinterTimeout(PrinterPort, -1);
  SaveBlockClipboard();
  CLRROWS(1, 25, 7);
  console::PutText(UiText[19], 12, 24, 255);
  pc::video::SetCursorPosition(23, 0);
  pc::SetLastWords(UiText[19]);
  pc::Exit(0);
}

int QvtMain() {
  StartUp();
  // Until the main menu is built the main screen waits for Esc, which leaves the program; any
  // other key shows the message for a key that does nothing here.
  for (;;) {
    DISPMSG();
    if ((pc::kbd::ReadKey() & 0xFF) == 27) LeaveProgram();
    MsgNum = 3;
  }
}

}  // namespace qvt
