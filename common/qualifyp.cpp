// QUALIFYP: a typed file name tested and completed to drive, directory, name and extension.
#include "common/qualifyp.h"

#include <algorithm>
#include <cstring>

#include "common/checkdrv.h"
#include "platform/dos.h"
#include "console/files.h"
#include "console/strings.h"

namespace common {

namespace {

// Characters DOS refuses in a name, besides the blank and the control codes.
constexpr char kForbidden[] = "\"+,;<=>[]|";

bool Forbidden(uint8_t code) {
  return (code >= 1 && code <= 32) || (code != 0 && std::strchr(kForbidden, code) != nullptr);
}

// Takes the file specification apart from left to right. The stage says which parts may still
// follow: 1 a drive, 2 directories, 3 (after a wildcard) only the name's dot, 4 the extension.
// On a fault the parts keep what they had collected.
int16_t ScanParts(const std::string& filespec, bool wildcards, std::string& drive,
                  std::string& directory, std::string& name, std::string& extension) {
  std::string part;
  int counted = 0;  // wildcards do not count towards the 8 characters of a part
  int stage = 1;
  auto take = [&] {
    std::string taken = std::move(part);
    part.clear();
    counted = 0;
    return taken;
  };
  for (char ch : filespec) {
    if (ch == ':') {
      if (stage > 1) return kNameInvalid;
      drive = take();
      stage = 2;
    } else if (ch == '\\' || ch == '/') {
      if (stage > 2) return kNameInvalid;
      directory += take() + "\\";
      stage = 2;
    } else if (ch == '.') {
      if (stage > 3) return kNameInvalid;
      name = take();
      stage = 4;
    } else if (ch == '*' || ch == '?') {
      if (!wildcards) return kNameWildcard;
      part += ch;
      stage = std::max(stage, 3);
    } else if (Forbidden(uint8_t(ch))) {
      return kNameInvalid;
    } else {
      part += ch;
      if (++counted > 8) return kNameInvalid;
    }
  }
  extension = part;
  return kNameValid;
}

std::string SingleBackslashes(std::string directory) {
  for (size_t at; (at = directory.find("\\\\")) != std::string::npos;) directory.erase(at, 1);
  return directory;
}

}  // namespace

std::string QUALIFYP(const std::string& filespec, int16_t flags, int16_t& status,
                     std::string& drive, std::string& directory, std::string& name,
                     std::string& extension) {
  drive.clear();
  directory.clear();
  name.clear();
  extension.clear();
  if (flags & kMustExist) flags |= kNeedDirectory;
  if (flags & kNeedDirectory) flags |= kCheckDrive;

  std::string typed = console::Capitals(filespec);
  if (typed.find('.') == std::string::npos) typed += '.';  // a name typed without extension
  status = ScanParts(typed, flags & kAllowWildcards, drive, directory, name, extension);
  if (status != kNameValid) return "";

  if (drive.empty()) drive = std::string(1, char(console::CurrentDrive()));
  if (drive.size() > 1) {
    status = kNameBadDrive;
    return "";
  }
  int letter = uint8_t(drive[0]) - 64;  // A = 1
  drive += ':';
  if (flags & kCheckDrive) {
    status = CHECKDRV(drive);
    if (status == kNameReadOnly && (flags & kOnlyRead)) status = kNameValid;
    if (status != kNameValid) return "";
  }

  // The floppy drives A: and B: take an empty directory as their root, because a disk just
  // put in has no current directory worth trusting; the other drives take their current one.
  if (directory.empty() && ((flags & kNeedDirectory) || letter > 2))
    directory = console::CurrentDirOf(drive);
  directory = SingleBackslashes("\\" + directory + "\\");
  if ((flags & kNeedDirectory) && directory != "\\" &&
      !console::FileExists(drive + directory + "*.*")) {
    status = kNameNoDirectory;
    return "";
  }

  if (name.empty()) name = "*";
  std::string completed = drive + directory + name + "." + extension;
  if (!(flags & kAllowWildcards) && completed.find('*') != std::string::npos) {
    status = kNameMissing;
    return "";
  }
  if ((flags & kMustExist) && !console::FileExists(completed)) {
    status = kNameNotFound;
    return "";
  }
  int16_t attributes = console::FileAttributes(completed);
  if (attributes >= 0 && (attributes & pc::dos::kAttrDirectory)) {
    status = kNameMissing;  // a directory is no file name
    return "";
  }
  if (completed.back() == '.') completed.pop_back();
  return completed;
}

}  // namespace common
