// File and disk primitives of the console layer.
//
// None of them lets a DOS error reach the program's error handler: each answers every error
// with "ignore" while it runs and returns its failure result instead. A name is used up to
// its first NUL byte; an empty name or one longer than 64 characters is never found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace console {

// -1 when any entry, directories included, matches the name (wildcards allowed), else 0.
int16_t FileExists(const std::string& name);
// Size in bytes of the first file (not directory) matching the name; -1 when none.
int32_t FileLength(const std::string& name);
// Number of files (not directories) matching the pattern; 0 on any error.
int16_t CountMatches(const std::string& pattern);
// Writes the names ("NAME.EXT") of the files matching the pattern in list[0], in the order
// DOS finds them, into list[1], list[2], ..., each left-aligned over the element's blanks.
// An element shorter than 12 characters, or the end of the list, stops the listing.
void ListMatches(std::vector<std::string>& list);

// Free bytes on the drive whose letter is the first character (empty: the current drive);
// 0 for a drive that does not exist or cannot be read.
int32_t DiskFreeBytes(const std::string& drive);
// Takes a file specification apart into "D:", "\DIR\", "NAME" and ".EXT"; a missing drive or
// directory is the current one ("\" when that cannot be read).
void SplitFileSpec(const std::string& spec, std::string& drive, std::string& directory,
                   std::string& name, std::string& extension);
// The DOS attribute byte of a file or directory; -1 when it cannot be read.
int16_t FileAttributes(const std::string& name);

// Code of the current drive's letter (65 for A).
int16_t CurrentDrive();
// "\" and the current directory of the drive (empty text: the current drive); empty when the
// drive cannot be read.
std::string CurrentDirOf(const std::string& drive);
// -1 when the drive whose letter is the first character exists, else 0 (also for "").
int16_t DriveExists(const std::string& drive);
// -1 when the drive (empty text: the current drive) can report its current directory, else 0.
int16_t DriveReadable(const std::string& drive);

}  // namespace console
