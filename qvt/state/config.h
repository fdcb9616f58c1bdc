// The configuration file QVT.CFG in the program directory: read whole at start-up, and patched
// in place afterwards, each of its first three items over its own characters.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// Reads the fifteen items through slot 3: the label file used last into LabelDir and
// LabelName, ReadyStatus, SettingsBlock, ConfigReserved, SchemeList 0-9 and MenuHotKeys.
// A last file that QUALIFYP refuses leaves LabelDir empty and the name whole in LabelName.
// A missing file or one with fewer items goes to the error handler (53, 62).
void ReadConfig();

// Each writer patches its item in place, between the quotes of its line wherever the line
// starts (bytes 2, 61 and 77 in a file with CR LF line ends), and closes slot 3 again. When
// it cannot, it writes nothing and posts a message: 1 without the file, 39 on a
// write-protected disk, 16 for a file it may not write or whose item is not of its width.
// No error reaches the program's error handler.
void SaveLastFile(const std::string& full_name);   // line 1: 55 characters
void SaveReadyStatus(int16_t status);              // line 2: 3 digits and 9 zeros
void SaveSettingsBlock(const std::string& block);  // line 3: 25 characters

}  // namespace qvt
