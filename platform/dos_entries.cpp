// Directory entries by name: delete, rename, make and remove directories, attributes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_internal.h"

namespace pc::dos {

namespace {

using detail::Resolved;

// Resolves a name that must be an existing entry (53 when it is not there, 75 for a device).
int16_t ResolveEntry(std::string_view name, Resolved& r) {
  if (name.empty()) return kErrBadFileName;
  if (int16_t code = detail::Resolve(name, r)) return code;
  if (r.device != detail::Device::None) return kErrPathAccess;
  return r.exists ? kErrNone : kErrFileNotFound;
}

// Resolves the new name of a renamed entry: it must be on the entry's drive and no device.
int16_t ResolveNewName(std::string_view to, const Resolved& source, Resolved& target) {
  if (to.empty()) return kErrBadFileName;
  if (int16_t code = detail::Resolve(to, target)) return code;
  if (target.drive != source.drive) return kErrRenameAcrossDisks;
  if (target.device != detail::Device::None) return kErrPathAccess;
  return kErrNone;
}

bool EmptyHostDir(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  bool empty = true;
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  closedir(dir);
  return empty;
}

// The drive's current directory, or one that holds it, cannot be removed.
bool HoldsCurrentDir(const Resolved& r) {
  std::string_view current = detail::DriveDir(r.drive);
  std::optional<std::string> host =
      HostPath(std::string(1, char('A' + r.drive)) + ":\\" + std::string(current));
  return host && (*host == r.path || host->starts_with(r.path + "/"));
}

}  // namespace

bool Delete(std::string_view name) {
  detail::StepFault fault = detail::BeginStep();
  return detail::AttemptOnDrive([&]() -> int16_t {
    if (int16_t code = fault.Take()) return code;
    Resolved r;
    if (int16_t code = ResolveEntry(name, r)) return code;
    if (r.directory || detail::HostAttributes(r.path, false) & kAttrReadOnly) return kErrPathAccess;
    if (int16_t code = detail::DriveWritable(r.drive, false)) return code;
    detail::ForgetListings();
    return detail::HostResult(unlink(r.entry.c_str()));
  });
}

bool Rename(std::string_view from, std::string_view to) {
  detail::StepFault fault = detail::BeginStep();
  return detail::AttemptOnDrive([&]() -> int16_t {
    if (int16_t code = fault.Take()) return code;
    Resolved source, target;
    if (int16_t code = ResolveEntry(from, source)) return code;
    if (int16_t code = ResolveNewName(to, source, target)) return code;
    if (target.exists) return kErrFileExists;
    if (int16_t code = detail::DriveWritable(source.drive, false)) return code;
    detail::ForgetListings();
    return detail::HostResult(std::rename(source.entry.c_str(), target.path.c_str()));
  });
}

bool Replace(std::string_view from, std::string_view to) {
  detail::StepFault fault = detail::BeginStep();
  return detail::AttemptOnDrive([&]() -> int16_t {
    if (int16_t code = fault.Take()) return code;
    Resolved source, target;
    if (int16_t code = ResolveEntry(from, source)) return code;
    if (source.directory) return kErrPathAccess;
    if (int16_t code = ResolveNewName(to, source, target)) return code;
    if (target.exists &&
        (target.directory || detail::HostAttributes(target.path, false) & kAttrReadOnly))
      return kErrPathAccess;
    if (int16_t code = detail::DriveWritable(source.drive, false)) return code;
    detail::ForgetListings();
    if (std::rename(source.path.c_str(), target.path.c_str()) != 0)
      return detail::CodeOfErrno(errno);
    // The directory holds the new name: it too must reach the disk, where the host's file
    // system can sync a directory.
    int dir = open(target.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
    return kErrNone;
  });
}

bool MakeDir(std::string_view name) {
  return detail::AttemptOnDrive([&]() -> int16_t {
    Resolved r;
    if (name.empty()) return kErrBadFileName;
    if (int16_t code = detail::Resolve(name, r)) return code;
    if (r.exists || r.device != detail::Device::None) return kErrPathAccess;
    if (int16_t code = detail::DriveWritable(r.drive, false)) return code;
    detail::ForgetListings();
    return detail::HostResult(mkdir(r.path.c_str(), 0777));
  });
}

bool RemoveDir(std::string_view name) {
  return detail::AttemptOnDrive([&]() -> int16_t {
    Resolved r;
    if (name.empty()) return kErrBadFileName;
    if (int16_t code = detail::Resolve(name, r)) return code;
    if (r.device != detail::Device::None || !r.exists || !r.directory) return kErrPathNotFound;
    if (r.leaf.empty() || HoldsCurrentDir(r)) return kErrPathAccess;
    if (int16_t code = detail::DriveWritable(r.drive, false)) return code;
    detail::ForgetListings();
    // Entries without a DOS name still count: the directory is not empty then.
    if (r.entry == r.path) return rmdir(r.path.c_str()) == 0 ? kErrNone : kErrPathAccess;
    // Of a symlink only the link goes: the directory it leads to is another entry of the drive.
    if (!EmptyHostDir(r.path)) return kErrPathAccess;
    return detail::HostResult(unlink(r.entry.c_str()));
  });
}

int GetAttributes(std::string_view name) {
  int attributes = -1;
  detail::Attempt([&]() -> int16_t {
    Resolved r;
    if (int16_t code = ResolveEntry(name, r)) return code;
    attributes = detail::HostAttributes(r.path, r.directory);
    return kErrNone;
  });
  return attributes;
}

bool SetAttributes(std::string_view name, uint8_t attributes) {
  return detail::AttemptOnDrive([&]() -> int16_t {
    Resolved r;
    if (int16_t code = ResolveEntry(name, r)) return code;
    if (attributes & (kAttrVolume | kAttrDirectory) || r.leaf.empty()) return kErrPathAccess;
    if (int16_t code = detail::DriveWritable(r.drive, false)) return code;
    return detail::SetHostAttributes(r.path, attributes);
  });
}

}  // namespace pc::dos
