// The printer status calibration (main-menu choice 4): the user makes the printer ready, the
// program reads the status byte the printer then reports and may store it as the ready status.
#pragma once

namespace qvt {

// Runs the screen and returns to the main menu with its result pending: 11 when the status
// read was stored in QVT.CFG, the message of a QVT.CFG that could not take it (the value read
// stays in use until the program ends), or 7 with ReadyStatus as it was.
void StatusSetup();

}  // namespace qvt
