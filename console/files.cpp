// The file and disk primitives: exists, length, free space, find, delete, rename, each errors
// ignored.
#include "console/files.h"

#include <algorithm>
#include <optional>

#include "platform/dos.h"
#include "platform/errors.h"

namespace console {

namespace {

// The bits are read-only 0x01, hidden 0x02, system 0x04, directory 0x10 and archive 0x20; 0x08,
// the volume label, is the one left out.
constexpr uint8_t kFilesAndDirectories = 0x37;  // all but the volume label
// The same mask without the directory bit 0x10, so a search with it passes over directories.
constexpr uint8_t kFilesOnly = 0x27;
constexpr size_t kLongestName = 64;
constexpr size_t kListedName = 12;  // "NAME.EXT" at its longest

// The name as DOS receives it: a zero-terminated path of at most 64 characters.
std::optional<std::string> DosName(const std::string& name) {
  // The length is tested before the cut at the NUL, so 70 characters with a NUL after the fifth
  // are still refused.
  if (name.empty() || name.size() > kLongestName) return std::nullopt;
  std::string path = name.substr(0, name.find('\0'));
  if (path.empty()) return std::nullopt;
  return path;
}

// The drive number (0 = A) that the first character names; an empty text is the current drive.
std::optional<int> DriveOf(const std::string& drive) {
  if (drive.empty()) return pc::dos::CurrentDrive();
  char letter = drive[0];
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return std::nullopt;
}

// The first entry matching name under mask, with errors ignored.
std::optional<pc::dos::FindEntry> FindFirstEntry(const std::string& name, uint8_t mask) {
  std::optional<std::string> path = DosName(name);
  if (!path) return std::nullopt;
  pc::dos::FindState state;
  pc::dos::FindEntry entry;
  if (!pc::dos::FindFirst(*path, mask, state, entry)) return std::nullopt;
  return entry;
}

}  // namespace

int16_t FileExists(const std::string& name) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  return FindFirstEntry(name, kFilesAndDirectories) ? -1 : 0;
}

int32_t FileLength(const std::string& name) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  std::optional<pc::dos::FindEntry> entry = FindFirstEntry(name, kFilesOnly);
  // An empty file gives 0, so callers must test for -1, not for zero, to learn that nothing
  // matched.
  return entry ? entry->size : -1;
}

int16_t CountMatches(const std::string& pattern) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  std::optional<std::string> path = DosName(pattern);
  if (!path) return 0;
  pc::dos::FindState state;
  pc::dos::FindEntry entry;
  int count = 0;
  for (bool found = pc::dos::FindFirst(*path, kFilesOnly, state, entry); found;
       found = pc::dos::FindNext(state, entry))
    ++count;
  // Without the limit a count of 40000 would wrap to -25536.
  return int16_t(std::min(count, 32767));  // a list cannot hold more
}

void ListMatches(std::vector<std::string>& list) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  if (list.empty()) return;
  std::optional<std::string> path = DosName(list[0]);
  if (!path) return;
  pc::dos::FindState state;
  pc::dos::FindEntry entry;
  bool found = pc::dos::FindFirst(*path, kFilesOnly, state, entry);
  // Element 0 holds the pattern, so names start at 1. Elements after the stopping point keep their
  // old text, and the caller is not told whether more files matched.
  for (size_t n = 1; found && n < list.size() && list[n].size() >= kListedName; ++n) {
    std::string& element = list[n];
    // Blanking first removes the tail of a longer old name. The replacement overwrites as many
    // characters as it inserts, so the element keeps its length: "README.TXT" in 12 characters
    // leaves two blanks.
    std::fill(element.begin(), element.end(), ' ');
    element.replace(0, entry.name.size(), entry.name);
    found = pc::dos::FindNext(state, entry);
  }
}

int32_t DiskFreeBytes(const std::string& drive) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  std::optional<int> number = DriveOf(drive);
  if (!number) return 0;
  // A negative result, DOS's failure, becomes 0 and so looks like a full disk.
  return std::max(pc::dos::FreeBytes(*number), int32_t(0));
}

void SplitFileSpec(const std::string& filespec, std::string& drive, std::string& directory,
                   std::string& name, std::string& extension) {
  // "C:\LABELS\ADDR.LBL" is cut at index 9 into "C:\LABELS\" and "ADDR.LBL"; the drive then comes
  // off the front of the first part. A forward slash does not separate here.
  size_t cut = filespec.find_last_of(":\\");
  directory = cut == std::string::npos ? "" : filespec.substr(0, cut + 1);
  name = cut == std::string::npos ? filespec : filespec.substr(cut + 1);
  drive.clear();
  if (directory.size() >= 2 && directory[1] == ':') {
    drive = directory.substr(0, 1);
    directory.erase(0, 2);
  }
  extension.clear();
  // The first dot splits, so "A.B.C" becomes "A" and ".B.C".
  if (size_t dot = name.find('.'); dot != std::string::npos) {
    extension = name.substr(dot);
    name.erase(dot);
  }
  if (drive.empty()) drive = std::string(1, char(CurrentDrive()));
  // "C:ADDR" arrives here with an empty directory and gets C's current one. The root already ends
  // in a backslash; "\LABELS" still needs one, and an unreadable drive's empty text becomes "\".
  if (directory.empty()) {
    directory = CurrentDirOf(drive);
    if (directory != "\\") directory += '\\';
  }
  drive += ':';
}

int16_t FileAttributes(const std::string& name) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  std::optional<std::string> path = DosName(name);
  if (!path) return -1;
  return int16_t(pc::dos::GetAttributes(*path));
}

int16_t CurrentDrive() {
  return int16_t('A' + pc::dos::CurrentDrive());
}

std::string CurrentDirOf(const std::string& drive) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  std::optional<int> number = DriveOf(drive);
  if (!number) return "";
  std::optional<std::string> dir = pc::dos::CurrentDir(*number);
  // In the root DOS reports an empty path, which gives "\"; only a failure gives "".
  return dir ? "\\" + *dir : "";
}

int16_t DriveExists(const std::string& drive) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  // DriveOf would take the empty text for the current drive, so it is refused first.
  if (drive.empty()) return 0;
  std::optional<int> number = DriveOf(drive);
  return number && pc::dos::DriveExists(*number) ? -1 : 0;
}

int16_t DriveReadable(const std::string& drive) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  std::optional<int> number = DriveOf(drive);
  // The test is whether DOS answered, not what: the root's empty path counts as readable.
  return number && pc::dos::CurrentDir(*number) ? -1 : 0;
}

}  // namespace console
