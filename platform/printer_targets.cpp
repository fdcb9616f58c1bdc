// Printer port targets (spool folder, file, device, none, simulated) and the job open on each.
#include "platform/printer_targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/printer_cups.h"

namespace pc::printer {

namespace {

// Bytes are written out in blocks: one system call per byte would crawl on a USB printer.
constexpr size_t kBlockSize = 4096;

// Each spool job gets the first free name JOBnnnnn.PRN; O_EXCL keeps two programs that
// print at the same moment from sharing a file.
int CreateSpoolFile(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int n = 1; n <= 99999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "JOB%05d.PRN", n);
    int fd = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int OpenJob(const Target& t) {
  switch (t.kind) {
    case Target::Kind::Spool:
      return CreateSpoolFile(t.path);
    case Target::Kind::File:
      return ::open(t.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    case Target::Kind::Device:
      return ::open(t.path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    default:
      return -1;
  }
}

bool WritePending(Target& t) {
  while (!t.pending.empty()) {
    ssize_t n = ::write(t.fd, t.pending.data(), t.pending.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    t.pending.erase(0, size_t(n));
  }
  return true;
}

// Whether the disk under an open file or folder has room for another byte; root may use the
// blocks kept back for it.
bool HasRoom(int fd) {
  struct statvfs disk;
  if (::fstatvfs(fd, &disk) != 0) return false;
  return (::geteuid() == 0 ? disk.f_bfree : disk.f_bavail) > 0;
}

// Whether what path names, opened as for a job, would take bytes now: a device answers a write
// of nothing with its own state (/dev/full refuses it), a file on a disk takes them while the
// disk has room.
bool OpenTakesBytes(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool takes = ::write(fd, "", 0) == 0 && ::fstat(fd, &st) == 0;
  if (takes && S_ISREG(st.st_mode)) takes = HasRoom(fd);
  ::close(fd);
  return takes;
}

// Whether a new file could be written in the folder, or in the nearest folder above it that is
// there when it is not yet (it is made with the first job).
bool FolderTakesFiles(std::filesystem::path dir) {
  std::error_code ec;
  while (!dir.empty() && !std::filesystem::exists(dir, ec)) dir = dir.parent_path();
  if (dir.empty()) dir = ".";
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return false;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool takes = HasRoom(fd);
  ::close(fd);
  return takes;
}

// Whether the target would take the bytes of a job now, asked without writing any.
bool TakesBytes(const Target& t) {
  std::error_code ec;
  switch (t.kind) {
    case Target::Kind::Spool:
      return FolderTakesFiles(t.path);
    case Target::Kind::File:
      if (!std::filesystem::exists(t.path, ec))
        return FolderTakesFiles(std::filesystem::path(t.path).parent_path());
      return OpenTakesBytes(t.path, O_WRONLY | O_APPEND);
    case Target::Kind::Device:
      return OpenTakesBytes(t.path, O_WRONLY | O_APPEND | O_NOCTTY);
    default:
      return true;
  }
}

}  // namespace

Target ParseTarget(const std::string& text) {
  static const struct {
    const char* prefix;
    Target::Kind kind;
  } kPrefixes[] = {{"spool:", Target::Kind::Spool},
                   {"file:", Target::Kind::File},
                   {"device:", Target::Kind::Device},
                   {"cups:", Target::Kind::Cups}};
  Target t;
  for (const auto& p : kPrefixes) {
    if (text.rfind(p.prefix, 0) == 0) {
      t.kind = p.kind;
      t.path = text.substr(std::strlen(p.prefix));
      return t;
    }
  }
  if (text == "sim") t.kind = Target::Kind::Sim;
  return t;
}

uint8_t TargetStatus(const Target& t) {
  switch (t.kind) {
    case Target::Kind::Sim:
      if (t.sim.offline) return kOffline;
      if (t.sim.paper_out_after == 0) return kOutOfPaper;
      return t.sim.fault ? kFault : kReady;
    case Target::Kind::Spool:
    case Target::Kind::File:
      return t.failed ? kFault : kReady;
    case Target::Kind::Device:
      // An unplugged printer's device node is gone: the port has nothing attached.
      if (t.fd < 0 && ::access(t.path.c_str(), W_OK) != 0) return kNothingAttached;
      return t.failed ? kFault : kReady;
    case Target::Kind::Cups:
      return CupsStatus(t.path);
    case Target::Kind::None:
      break;
  }
  return kNothingAttached;
}

size_t TargetAccept(Target& t, const uint8_t* bytes, size_t count) {
  const char* text = reinterpret_cast<const char*>(bytes);
  if (t.kind == Target::Kind::Sim) {
    // The paper runs out after its last byte: the printer takes no more of the string.
    if (t.sim.paper_out_after >= 0) count = std::min(count, size_t(t.sim.paper_out_after));
    const size_t room =
        Simulated::kMostReceived - std::min(t.sim.received.size(), Simulated::kMostReceived);
    t.sim.received.append(text, std::min(count, room));
    if (count > room)
      throw std::length_error("the simulated printer has taken " +
                              std::to_string(Simulated::kMostReceived) +
                              " bytes: a print loop that does not end?");
    if (t.sim.paper_out_after > 0) t.sim.paper_out_after -= long(count);
    return count;
  }
  // The sender of the next byte is told of a lost job, whenever it ended: it may still have
  // the job to send again.
  if (t.lost) {
    t.lost = false;
    return 0;
  }
  if (t.kind == Target::Kind::Cups) {  // the job goes to the queue whole when it ends
    t.pending.append(text, count);
    return count;
  }
  if (t.fd < 0) t.fd = OpenJob(t);
  t.failed = t.fd < 0;
  size_t taken = 0;
  while (!t.failed && taken < count) {
    // A full block goes out before the next byte is taken; the byte is refused when the
    // block cannot be written.
    if (t.pending.size() >= kBlockSize && !WritePending(t)) {
      t.failed = true;
      break;
    }
    const size_t part =
        std::min(count - taken, kBlockSize - std::min(t.pending.size(), kBlockSize));
    t.pending.append(text + taken, part);
    taken += part;
  }
  return taken;
}

void TargetEndJob(Target& t) {
  bool written = true;
  if (t.kind == Target::Kind::Cups && !t.pending.empty())
    written = CupsEndJob(t.path, t.pending, t.render_pdf ? &t.paper : nullptr);
  if (t.fd >= 0) {
    written = WritePending(t);
    written = ::close(t.fd) == 0 && written;
  }
  t.fd = -1;
  t.pending.clear();
  t.failed = t.lost = !written;
}

void TargetRetry(Target& t) {
  if (!t.failed) return;
  t.failed = t.fd >= 0 ? !WritePending(t) : !TakesBytes(t);
}

}  // namespace pc::printer
