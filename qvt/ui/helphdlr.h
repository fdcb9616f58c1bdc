// HELPHDLR: the help viewer that F1 opens, showing the help file's pages of the topic that
// belongs to the screen the user is on.
#pragma once

namespace qvt {

// Shows the topic of HelpContext (its last three digits) page by page until Esc, starting on
// the page last shown for that topic. Puts back the screen, the cursor and MsgNum; leaves
// KeyText empty and KeyCode 0.
void HELPHDLR();
// Forgets the topic and page last shown: for a fresh program.
void ResetHelp();

}  // namespace qvt
