// Locks between programs on one file: flock on the host file, through a descriptor of the
// lock's own, so that the file's handles may close and open again while the lock holds.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>

#include "platform/dos_internal.h"

namespace pc::dos {

namespace {

// The locks this program holds, each with its descriptor, by the DOS name of the file.
std::map<std::string, int> g_locks;

// The drive and the parts of a name, which is how a lock is found again without asking the
// host, so that it can be let go of even when the drive has gone.
std::optional<std::string> KeyOf(std::string_view name) {
  detail::DosPath p;
  if (detail::ParsePath(name, p) != kErrNone) return std::nullopt;
  return std::string(1, char('A' + p.drive)) + ":\\" + detail::JoinParts(p.parts);
}

bool SameFile(int fd, const std::string& path) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Locks the host file: fd receives the lock's descriptor, or -1 when another program holds
// the lock.
int16_t LockHostFile(const std::string& path, int& fd) {
  for (;;) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return detail::CodeOfErrno(errno);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      fd = -1;
      return error == EWOULDBLOCK ? int16_t(kErrNone) : detail::CodeOfErrno(error);
    }
    // Another program may have put a new file in the name's place (a packed data file) and let
    // go of the old one just now: the lock belongs on the file the name stands for.
    if (SameFile(fd, path)) return kErrNone;
    close(fd);
  }
}

}  // namespace

namespace detail {

void UnlockAll() {
  for (const auto& [key, fd] : g_locks) close(fd);
  g_locks.clear();
}

}  // namespace detail

bool Lock(std::string_view name) {
  bool locked = false;
  detail::Attempt([&]() -> int16_t {
    if (name.empty()) return kErrBadFileName;
    detail::Resolved r;
    if (int16_t code = detail::Resolve(name, r)) return code;
    if (r.device != detail::Device::None || r.directory) return kErrPathAccess;
    if (!r.exists) return kErrFileNotFound;
    const std::string key = *KeyOf(name);
    locked = g_locks.count(key) != 0;
    if (locked) return kErrNone;
    int fd = -1;
    if (int16_t code = LockHostFile(r.path, fd)) return code;
    locked = fd >= 0;
    if (locked) g_locks[key] = fd;
    return kErrNone;
  });
  return locked;
}

void Unlock(std::string_view name) {
  const std::optional<std::string> key = KeyOf(name);
  const auto held = key ? g_locks.find(*key) : g_locks.end();
  if (held == g_locks.end()) return;
  detail::CloseHostFile(held->second);
  g_locks.erase(held);
}

}  // namespace pc::dos
