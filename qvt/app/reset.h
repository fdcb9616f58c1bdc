// The whole label program back to its state before start-up, in one call.
#pragma once

namespace qvt {

// Every variable and list, the file slots and the integer stack empty (a fresh machine has no
// open files: call it after booting one), no window open, the editor in overwrite mode, the
// printer state unknown, and the keyboard wait showing the printer state at every turn.
void ResetState();

}  // namespace qvt
