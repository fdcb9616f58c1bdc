// CHECKDRV: whether a drive can hold the files a user names, shared by QVT and HELPGEN.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Drive statuses, the same numbers QUALIFYP reports.
constexpr int16_t kDriveUsable = 0, kDriveMissing = 2, kDriveNoDisk = 3, kDriveReadOnly = 9;

// The drive is the first character of the text, a letter in either case. 0 when a file can be
// created and deleted in its current directory, 2 when it does not exist (also B: on a machine
// whose BIOS reports one floppy drive), 3 when it cannot be read, 9 when nothing can be
// written. No DOS error reaches the program's error handler while it runs.
int16_t CHECKDRV(const std::string& drive);

}  // namespace common
