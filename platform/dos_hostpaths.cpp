// Host paths as DOS names: a file of this machine named by a program's user is reached through
// the drive that holds it, or through a drive mapped to its folder for the program's run.
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/dos_internal.h"
#include "platform/machine.h"

namespace pc::dos {

namespace {

// The DOS directory of a host folder on the drive that holds it most closely (of nested drives
// the innermost); false when no drive holds it by 8.3 names.
bool FolderOnADrive(const std::string& folder, int& drive, std::string& dir) {
  size_t best = 0;
  bool found = false;
  for (const auto& [letter, config] : Machine().drives) {
    std::string root;
    if (detail::DriveRoot(letter - 'A', root) != kErrNone || (found && root.size() <= best))
      continue;
    std::optional<std::string> on_drive = detail::DosDirOfHost(folder, root);
    if (!on_drive) continue;
    found = true;
    best = root.size();
    drive = letter - 'A';
    dir = *on_drive;
  }
  return found;
}

// Maps the last letter that no drive has to the folder; false when every letter is taken.
bool MapFreeLetter(const std::string& folder, int& drive) {
  for (char letter = 'Z'; letter >= 'A'; --letter) {
    if (Machine().drives.count(letter)) continue;
    Machine().drives[letter] = DriveConfig{folder};
    drive = letter - 'A';
    return true;
  }
  return false;
}

}  // namespace

int16_t DosNameOfHostFile(const std::string& path, std::string& dos_name) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
  if (error || !full.has_filename()) return kErrBadFileName;
  std::optional<std::string> leaf = detail::DosNameOfHost(full.filename().string());
  if (!leaf) return kErrBadFileName;
  char real[PATH_MAX];
  if (!realpath(full.parent_path().c_str(), real)) return kErrPathNotFound;
  int drive = 0;
  std::string dir;
  if (!FolderOnADrive(real, drive, dir) && !MapFreeLetter(real, drive))
    return kErrDeviceUnavailable;
  dos_name = std::string(1, char('A' + drive)) + ":\\" + (dir.empty() ? "" : dir + "\\") + *leaf;
  return kErrNone;
}

}  // namespace pc::dos
