// The configuration file QVT.CFG in the program directory: read whole at start-up, and patched
// in place afterwards at the fixed byte positions of its first three items.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// Reads the fifteen items through slot 3: the label file used last into LabelDir and
// LabelName, ReadyStatus, SettingsBlock, ConfigReserved, SchemeList 0-9 and MenuHotKeys.
// A missing file or one with fewer items goes to the error handler (53, 62).
void ReadConfig();

// Each writer patches its item in place and closes slot 3 again; without the file it writes
// nothing and posts message 1.
void SaveLastFile(const std::string& full_name);   // 55 characters at byte 2
void SaveReadyStatus(int16_t status);              // 3 digits and 9 zeros at byte 61
void SaveSettingsBlock(const std::string& block);  // 25 characters at byte 77

}  // namespace qvt
