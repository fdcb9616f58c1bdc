#include "qvt/ui/screen.h"

#include "platform/memory.h"
#include "platform/video.h"
#include "qvt/core/state.h"

namespace qvt {

int16_t CURSVIS() {
  // Hiding the cursor leaves start line 27h in the BIOS data area.
  return pc::mem::PeekByte(0x40, 0x61) == 0x27 ? 0 : 1;
}

void ShowCursor(bool visible) {
  pc::video::Regs r;
  r.ax = 0x0100;
  r.cx = visible ? uint16_t((CursorScan - 1) << 8 | CursorScan) : 0x2707;
  pc::video::Int10(r);
}

void CLRROWS(int16_t top, int16_t bottom, int16_t attr) {
  // Service 06h, scroll up with a count of 0: the window is blanked in the attribute.
  pc::video::Regs r;
  r.ax = 0x0600;
  r.bx = uint16_t((attr & 0xFF) << 8);
  r.cx = uint16_t((top - 1) << 8);
  r.dx = uint16_t((bottom - 1) << 8 | 79);
  pc::video::Int10(r);
}

}  // namespace qvt
