// DISPMSG: the pending message on the message line; DSPDIMND, the busy diamond.
#include "qvt/ui/dispmsg.h"

#include "platform/tty.h"
#include "platform/video.h"
#include "console/machine.h"
#include "console/screen.h"
#include "qvt/state/state.h"
#include "qvt/ui/pushpop.h"
#include "qvt/ui/screen.h"

namespace qvt {

void DISPMSG() {
  // The key trap calls this in the middle of a wait, so the cursor goes back exactly.
  pc::video::Cursor at = pc::video::GetCursor();
  PUSHVAL(int16_t(at.row + 1));
  PUSHVAL(int16_t(at.col + 1));
  ShowCursor(false);
  pc::video::SetCursorPosition(2, 29);  // row 3, column 30
  pc::tty::SetAttribute(uint8_t(console::ColourAttr(MsgFore, MsgBack)));
  if (MsgNum >= 0 && MsgNum < int16_t(MsgText.size())) pc::tty::Write(MsgText[size_t(MsgNum)]);
  pc::tty::SetAttribute(uint8_t(console::ColourAttr(NormFore, NormBack)));
  MsgNum = 0;
  int16_t row = 0, col = 0;
  POPVAL(col);
  POPVAL(row);
  pc::video::SetCursorPosition(row - 1, col - 1);
  SetCursorShape(at.start, at.end);  // the shape it had, so also its visibility
}

void DSPDIMND(int16_t row, int16_t col, int16_t count) {
  for (int16_t i = 0; i <= count; ++i) {
    console::PutText("\x04", row, int16_t(col + i), 255);
    console::WaitTicks(5);
    console::PutText(" ", row, int16_t(col + i), 255);
  }
}

}  // namespace qvt
