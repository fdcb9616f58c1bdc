// Attribute bytes of host entries: directory and read-only come from the host (read-only is a
// file without write permission); hidden, system and archive are kept in an extended
// attribute of the entry. A file that has none is an archive file, as DOS marks every file it
// writes.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

#include "platform/dos_internal.h"

namespace pc::dos::detail {

namespace {
constexpr const char* kAttributeName = "user.dos.attributes";
constexpr uint8_t kKeptBits = kAttrHidden | kAttrSystem | kAttrArchive;
}  // namespace

uint8_t EntryAttributes(const std::string& path, struct stat st, bool directory) {
  uint8_t attributes = directory ? kAttrDirectory : kAttrArchive;
  // Only a program's link is still a link here (Classify): the binary is not the drive's to
  // change. Of anything else the entry's own stat tells the permission.
  bool seen = true;
  if (S_ISLNK(st.st_mode)) {
    attributes |= kAttrReadOnly;
    seen = stat(path.c_str(), &st) == 0;
  }
  if (seen && (st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  uint8_t kept;
  if (getxattr(path.c_str(), kAttributeName, &kept, 1) == 1)
    attributes = (attributes & ~kKeptBits) | (kept & kKeptBits);
  return attributes;
}

uint8_t HostAttributes(const std::string& path, bool directory) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return directory ? kAttrDirectory : kAttrArchive;
  return EntryAttributes(path, st, directory);
}

int16_t SetHostAttributes(const std::string& path, uint8_t attributes) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return kErrPathAccess;
  if (stat(path.c_str(), &st) != 0) return CodeOfErrno(errno);
  mode_t mode = attributes & kAttrReadOnly ? st.st_mode & ~0222 : st.st_mode | S_IWUSR;
  if (chmod(path.c_str(), mode & 07777) != 0) return CodeOfErrno(errno);
  uint8_t kept = attributes & kKeptBits;
  // A file system without extended attributes keeps only what the host can tell.
  if (setxattr(path.c_str(), kAttributeName, &kept, 1, 0) != 0 && errno != ENOTSUP)
    return CodeOfErrno(errno);
  return kErrNone;
}

}  // namespace pc::dos::detail
