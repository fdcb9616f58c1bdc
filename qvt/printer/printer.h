// The printer port: its BIOS time-out, whether it (or the print queue feeding it) is ready, and
// the printer state on the bottom screen line.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// Sets the BIOS time-out count of the port (1 = LPT1) to value 1-255, or puts back the count
// it had before the first call when value is -1; 0, or -1 for a port or value out of range.
int16_t SetPrinterTimeout(int16_t port, int16_t value);
// Forgets the count saved by the first call, as at a program start.
void ForgetSavedTimeout();

// -1 when the bit (0-7) of the print queue's status byte is set, else 0: bit 0 says the
// queue's printer is not ready, bit 1 that the queue is full.
int16_t QueueFlag(int16_t bit);
// 0 when output can go ahead, 3 when the printer (or, with the queue in use, the queue's
// printer) is not ready.
int16_t CheckPrinter();
// Writes the printer state at row 25, column 43 in the colour, but only when it differs from
// the state written last: text 134 not ready, 135 ready through the queue, 133 ready.
void ShowPrinterState(int16_t colour);
// The state ShowPrinterState writes, read now, as one line of code-page-437 text without the
// blanks that pad it to its place on the screen: for a program without a screen.
std::string PrinterStateText();
// Forgets the state written last, as at a program start: the next call writes it.
void ForgetPrinterState();

}  // namespace qvt
