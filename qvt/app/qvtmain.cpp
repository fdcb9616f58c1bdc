#include "platform/errors.h"
#include "platform/pc.h"
#include "platform/video.h"
#include "qvt/app/mainmenu.h"
#include "qvt/app/startup.h"
#include "qvt/console/screen.h"
#include "qvt/printer/printer.h"
#include "qvt/state/clipboard.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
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
  MainMenu();
}

}  // namespace qvt
