// Drives: which letters exist, whether a disk is in (the host directory is there), whether it
// can be written, the current drive and each drive's current directory, free space.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos_internal.h"
#include "platform/machine.h"

namespace pc::dos {

namespace {

struct DriveState {
  std::string dir;  // current directory, parts joined by "\", empty at the root
  DriveFault fault = DriveFault::None;
  int32_t free_bytes = -1;  // set by a test, else -1
  // The host directory's real path as last resolved: resolved again only when it is no
  // longer a path of the directory the drive leads to (a stick swapped, a link moved).
  std::string root;
  // The run of a DOS call in which the disk was last found in, and its root resolved.
  uint64_t ready_in = 0, root_in = 0;
};

std::array<DriveState, 26> g_drives;
int g_current = 2;

// Whether the drive was found ready (or its root resolved) in the run going on.
bool Kept(uint64_t found_in) {
  return detail::g_call_run != 0 && found_in == detail::g_call_run;
}

const DriveConfig* Config(int drive) {
  if (drive < 0 || drive >= 26) return nullptr;
  auto it = Machine().drives.find(char('A' + drive));
  return it == Machine().drives.end() ? nullptr : &it->second;
}

}  // namespace

namespace detail {

uint64_t g_call_run = 0, g_call_runs = 0;

int16_t DriveRoot(int drive, std::string& root) {
  const DriveConfig* config = Config(drive);
  if (!config) return kErrPathNotFound;
  DriveState& d = g_drives[drive];
  if (d.fault == DriveFault::NotReady) return kErrDiskNotReady;
  if (Kept(d.root_in)) {
    root = d.root;
    return kErrNone;
  }
  struct stat st, at_root;
  if (stat(config->host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrDiskNotReady;
  bool known = !d.root.empty() && (d.root == config->host ||
                                   (stat(d.root.c_str(), &at_root) == 0 &&
                                    at_root.st_dev == st.st_dev && at_root.st_ino == st.st_ino));
  if (!known) {
    char real[PATH_MAX];
    if (!realpath(config->host.c_str(), real)) return kErrDiskNotReady;
    d.root = real;
  }
  root = d.root;
  d.ready_in = d.root_in = g_call_run;
  NoteDirLook(d.root, st);  // the host directory's stat is its root's: links are followed
  return kErrNone;
}

int16_t DriveReady(int drive) {
  const DriveConfig* config = Config(drive);
  if (!config) return kErrPathNotFound;
  DriveState& d = g_drives[drive];
  if (d.fault == DriveFault::NotReady) return kErrDiskNotReady;
  if (Kept(d.ready_in)) return kErrNone;
  struct stat st;
  if (stat(config->host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrDiskNotReady;
  d.ready_in = g_call_run;
  return kErrNone;
}

int16_t DriveWritable(int drive, bool writing_data) {
  const DriveConfig* config = Config(drive);
  if (!config) return kErrPathNotFound;
  DriveFault fault = g_drives[drive].fault;
  if (fault == DriveFault::WriteProtected || config->readonly) return kErrPermissionDenied;
  if (int16_t code = DriveReady(drive)) return code;
  if (WriteProtected(*config)) return kErrPermissionDenied;
  if (writing_data && fault == DriveFault::Full) return kErrDiskFull;
  return kErrNone;
}

int16_t DriveTakesData(int drive) {
  const DriveConfig* config = Config(drive);
  if (!config) return kErrPathNotFound;
  const DriveFault fault = g_drives[drive].fault;
  if (fault == DriveFault::NotReady) return kErrDiskNotReady;
  if (fault == DriveFault::WriteProtected || config->readonly) return kErrPermissionDenied;
  return fault == DriveFault::Full ? kErrDiskFull : kErrNone;
}

const std::string& DriveDir(int drive) {
  return g_drives[drive].dir;
}

std::optional<std::string> DosDirOfHost(const std::string& host, const std::string& root) {
  if (host == root) return "";
  std::string rest;
  if (root == "/")
    rest = host.substr(1);
  else if (host.compare(0, root.size() + 1, root + "/") == 0)
    rest = host.substr(root.size() + 1);
  else
    return std::nullopt;
  std::string dir;
  for (size_t start = 0; start < rest.size();) {
    size_t end = std::min(rest.find('/', start), rest.size());
    std::optional<std::string> dos = DosNameOfHost(rest.substr(start, end - start));
    if (!dos) return std::nullopt;
    dir += (dir.empty() ? "" : "\\") + *dos;
    start = end + 1;
  }
  return dir;
}

void ResetDrives() {
  g_drives = {};
  ForgetListings();
  const auto& drives = Machine().drives;
  g_current = Config(2) || drives.empty() ? 2 : drives.begin()->first - 'A';  // C: if there is one
  DosPath p;
  if (ParsePath(Machine().dos_cwd, p) == kErrNone) {
    g_current = p.drive;
    g_drives[p.drive].dir = JoinParts(p.parts);
  }
  // A program started inside a drive's host directory starts there; of nested drives the
  // innermost counts.
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return;
  long best = -1;
  for (const auto& [letter, config] : drives) {
    std::string root;
    if (DriveRoot(letter - 'A', root) != kErrNone || long(root.size()) <= best) continue;
    std::optional<std::string> dir = DosDirOfHost(cwd, root);
    if (!dir) continue;
    best = long(root.size());
    g_current = letter - 'A';
    g_drives[g_current].dir = *dir;
  }
}

}  // namespace detail

int CurrentDrive() {
  return g_current;
}

bool SetCurrentDrive(int drive) {
  if (!Config(drive)) return false;
  g_current = drive;
  return true;
}

bool DriveExists(int drive) {
  return Config(drive) != nullptr;
}

std::optional<std::string> CurrentDir(int drive) {
  if (!Config(drive)) return std::nullopt;
  if (!detail::Attempt([&] { return detail::DriveReady(drive); })) return std::nullopt;
  return g_drives[drive].dir;
}

bool ChangeDir(std::string_view name) {
  return detail::Attempt([&]() -> int16_t {
    detail::Resolved r;
    if (int16_t code = detail::Resolve(name, r)) return code;
    if (r.device != detail::Device::None || !r.exists || !r.directory) return kErrPathNotFound;
    detail::DosPath p;
    detail::ParsePath(name, p);
    g_drives[p.drive].dir = detail::JoinParts(p.parts);
    return kErrNone;
  });
}

int32_t FreeBytes(int drive) {
  if (!Config(drive)) return -1;
  int32_t free = -1;
  detail::Attempt([&]() -> int16_t {
    std::string root;
    if (int16_t code = detail::DriveRoot(drive, root)) return code;
    struct statvfs vfs;
    if (statvfs(root.c_str(), &vfs) != 0) return detail::CodeOfErrno(errno);
    unsigned long long bytes = (unsigned long long)vfs.f_bavail * vfs.f_frsize;
    if (g_drives[drive].free_bytes >= 0) bytes = (unsigned long long)g_drives[drive].free_bytes;
    if (g_drives[drive].fault == DriveFault::Full) bytes = 0;
    free = int32_t(std::min<unsigned long long>(bytes, INT32_MAX));
    return kErrNone;
  });
  return free;
}

void SetDriveFault(int drive, DriveFault fault) {
  if (drive >= 0 && drive < 26) g_drives[drive].fault = fault;
}

void SetFreeBytes(int drive, int32_t bytes) {
  if (drive >= 0 && drive < 26) g_drives[drive].free_bytes = bytes;
}

}  // namespace pc::dos
