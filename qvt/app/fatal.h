// The program-wide error handler: a drive that is not ready is tried again, printer faults are
// noted and skipped, and every other failure ends the program with a report window.
#pragma once

#include <cstdint>

#include "platform/errors.h"

namespace qvt {

// 71: sound, message 20, a second's pause, Retry. 24, 25, 27: sound, PrintFault = -1,
// Resume. Anything else: the report, one key, exit code 1 (it does not return); for 53 and 76
// (file or path not found) the report names LastFileName. A failure while the report itself
// runs ends the program at once with exit code 1.
pc::ErrorAction FatalErrorHandler(int16_t code);

}  // namespace qvt
