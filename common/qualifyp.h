// QUALIFYP: tests a file name as a user typed it and completes it to drive, directory, name
// and extension. Shared by QVT and HELPGEN.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Flag bits. Each of kNeedDirectory and kMustExist implies the ones before it. kOnlyRead with
// the drive check: the file is only to be read, so a write-protected drive passes.
constexpr int16_t kAllowWildcards = 1, kCheckDrive = 2, kNeedDirectory = 4, kMustExist = 8,
                  kOnlyRead = 16;

// Statuses (4 is never produced).
constexpr int16_t kNameValid = 0, kNameInvalid = 1, kNameBadDrive = 2, kNameNoDisk = 3,
                  kNameNoDirectory = 5, kNameWildcard = 6, kNameMissing = 7, kNameNotFound = 8,
                  kNameReadOnly = 9;

// Returns the completed name ("C:\LABELS\ADDR.LBL"; a name without extension loses its dot)
// and sets status, the drive ("C:"), the directory ("\LABELS\", the root "\"), the name and
// the extension (both without dot). The completed name is empty unless the status is 0.
// It never raises an error.
std::string QUALIFYP(const std::string& filespec, int16_t flags, int16_t& status,
                     std::string& drive, std::string& directory, std::string& name,
                     std::string& extension);

}  // namespace common
