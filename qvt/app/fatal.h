// The program-wide error handler: a drive that is not ready is tried again, printer faults are
// noted and skipped, and every other failure ends the program with a report window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/errors.h"

namespace qvt {

// 71: sound, message 20, then Retry after a second, or at once after a key; Esc instead ends
// the program with exit code 1 and message 20 left for the shell. 24, 25, 27: sound,
// PrintFault = -1, Resume. Anything else: the report, one key, exit code 1 (it does not
// return); for 53 and 76 (file or path not found) the report names LastFileName. A failure
// while the report itself runs ends the program at once with exit code 1.
pc::ErrorAction FatalErrorHandler(int16_t code);

// The same handler for a program without a screen: printer faults as above; anything else, a
// drive that is not ready too (nobody is there to put a disk in), hands say the one line of
// code page 437 text that tells it ("Can't find: " and LastFileName for 53 and 76, the text of
// message 20 for 71, else the error's text and number) and ends the program with exit code 1.
pc::ErrorHandler FatalErrorLine(std::function<void(const std::string&)> say);

}  // namespace qvt
