// The pause box of the print run: after a device error or a key, until Enter or Esc.
#include "platform/tty.h"
#include "console/machine.h"
#include "console/screen.h"
#include "qvt/printing/printrun.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/screen.h"
#include "qvt/ui/window.h"

namespace qvt {

namespace {
constexpr int16_t kEnter = 13, kEsc = 27;
constexpr uint8_t kBell = 7;
}  // namespace

void PausePrint() {
  DISPMSG();
  WINDOW(11, 41, 22, 70, AttrMark, 3, AttrFrame);
  ShowText(78, 12, 43, AttrMark);
  // The bell again with every other key: the user may be away at the printer.
  do {
    pc::tty::PutChar(kBell);
    int16_t no_cursor = 0;
    GETKEY(no_cursor);
  } while (KeyCode != kEnter && KeyCode != kEsc);
  CLOSEWIN();
  console::FlushKeyboard();
}

}  // namespace qvt
