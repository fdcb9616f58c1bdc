// The printer port's BIOS time-out.
#pragma once

#include <cstdint>

namespace qvt {

// Sets the BIOS time-out count of the port (1 = LPT1) to value 1-255, or puts back the count
// it had before the first call when value is -1; 0, or -1 for a port or value out of range.
int16_t SetPrinterTimeout(int16_t port, int16_t value);
// Forgets the count saved by the first call, as at a program start.
void ForgetSavedTimeout();

}  // namespace qvt
