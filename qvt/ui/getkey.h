// Every screen reads the keyboard through GETKEY, which does the program's chores while it
// waits: the idle tip, the printer state on row 25, the help viewer on F1.
#pragma once

#include <cstdint>

namespace qvt {

// Waits for a key into KeyText and KeyCode; non-zero show_cursor shows the cursor at CurRow,
// CurCol while waiting. The cursor is hidden and the message line updated on return.
void GETKEY(int16_t& show_cursor);
// Installs the Ctrl+Enter and Ctrl+Alt+Del traps; once, at start-up.
void KEYTRAPS();

}  // namespace qvt
