#include "preview/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace preview {

namespace {

bool Failed(const std::string& name, int code, std::string& error) {
  error = name + ": " + std::strerror(code);
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// A device or a pipe: opened as it is, neither created nor truncated.
bool WriteStraight(const std::string& name, const std::string& bytes, std::string& error) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(name, errno, error);
  const bool written = WriteAll(fd, bytes);
  const int write_error = errno;
  if (::close(fd) != 0 && written) return Failed(name, errno, error);
  return written || Failed(name, write_error, error);
}

// A regular file, new or old: the bytes go to a hidden file in the same folder, which takes
// the old file's place only when it is whole and on the disk. The old file's mode is kept; a
// symbolic link stays and the file it leads to is replaced.
bool WriteReplacing(const std::string& name, const std::string& bytes, const struct stat* old,
                    std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path = name;
  if (old != nullptr && fs::is_symlink(fs::symlink_status(path, ec)))
    path = fs::canonical(path, ec);
  if (ec) return Failed(name, ec.value(), error);
  // A file the user may not write stays refused, as it would be written in place.
  if (old != nullptr && ::access(path.c_str(), W_OK) != 0) return Failed(name, errno, error);
  mode_t mode = 0;
  if (old != nullptr) {
    mode = old->st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string part = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (fd < 0) return Failed(name, errno, error);
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int write_error = errno;
  const bool closed = ::close(fd) == 0;
  const int close_error = errno;
  if (written && closed && ::rename(part.c_str(), path.c_str()) == 0) return true;
  const int code = !written ? write_error : !closed ? close_error : errno;
  ::unlink(part.c_str());
  return Failed(name, code, error);
}

}  // namespace

bool WriteOutput(const std::string& name, const std::string& bytes, std::string& error) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) return Failed(name, errno, error);
    return WriteReplacing(name, bytes, nullptr, error);
  }
  if (S_ISREG(st.st_mode)) return WriteReplacing(name, bytes, &st, error);
  return WriteStraight(name, bytes, error);
}

bool IsDevice(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
}

}  // namespace preview
