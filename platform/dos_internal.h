// What the parts of the DOS layer share: names, paths over host directories, drive state and
// the one loop through which every failure reaches the error handler.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/errors.h"

namespace pc::dos::detail {

// --- Errors ---

// Drops the directory listings kept (dos_listing.cpp): after the program has made, removed or
// renamed an entry.
void ForgetListings();
// Drops the listings that were given again from the keep: after a call that failed, as what
// it met may be what such a listing no longer shows.
void ForgetListingsGivenAgain();

// The run of a DOS call going on, 0 outside every call, and the number of runs so far: what a
// drive's look is kept for (dos_drives.cpp).
extern uint64_t g_call_run, g_call_runs;

// While one lives, a drive found to have its disk is not looked at again: one run of a DOS
// call asks the host once, whatever number of steps it takes. Its retry looks afresh; a call
// run inside another is part of that one's run.
class DriveLookScope {
 public:
  DriveLookScope() : outer_(g_call_run) {
    if (outer_ == 0) g_call_run = ++g_call_runs;
  }
  ~DriveLookScope() { g_call_run = outer_; }
  DriveLookScope(const DriveLookScope&) = delete;
  DriveLookScope& operator=(const DriveLookScope&) = delete;

 private:
  uint64_t outer_;
};

// Runs op until it succeeds or the error handler gives up on it. op returns kErrNone when done,
// else the error number; the handler's Retry runs op again, Resume makes Attempt return false.
template <typename Op>
bool Attempt(Op&& op) {
  for (;;) {
    int16_t code = op();
    if (code == kErrNone) return true;
    ForgetListingsGivenAgain();
    if (RaiseError(code) == ErrorAction::Resume) return false;
  }
}

// Attempt for a call that looks at its drive more than once (a name resolved, then whether
// the drive can be written): each run of op asks the host once.
template <typename Op>
bool AttemptOnDrive(Op&& op) {
  return Attempt([&] {
    DriveLookScope one_run;
    return op();
  });
}

// The error number for a failed host call's errno.
int16_t CodeOfErrno(int error);
// kErrNone for a host call that returned 0, else the error number of its errno.
int16_t HostResult(int result);

// --- Names (dos_names.cpp) ---

// The DOS name ("NAME.EXT", capitals) of a host entry; nullopt when it has no valid 8.3 name.
std::optional<std::string> DosNameOfHost(std::string_view host);
// The host name under which a DOS name is created.
std::string HostNameOfDos(std::string_view dos);
// One path part in capitals, checked as an 8.3 name ("NAME." loses its dot); nullopt when not
// valid. Wildcards are not valid here.
std::optional<std::string> NormalisePart(std::string_view part);
// The 11-character template (name padded to 8, extension to 3, "*" filled with "?") of a search
// pattern; nullopt when the pattern is not a valid 8.3 name with wildcards.
std::optional<std::string> SearchTemplate(std::string_view pattern);
// Whether a DOS name (or "." / "..") matches a search template.
bool TemplateMatches(std::string_view search_template, std::string_view dos);

enum class Device { None, Nul, Lpt1, Lpt2 };
// The device a last path part names ("NUL", "PRN", "LPT1.TXT", "LPT1:", "LPT1:BIN").
Device DeviceOf(std::string_view part);

// --- Paths (dos_paths.cpp) ---

// A DOS name taken apart: the drive and the parts from its root, "." and ".." applied.
struct DosPath {
  int drive = 0;
  std::vector<std::string> parts;
  Device device = Device::None;  // the last part names a device (it is not in parts)
};
// Parses a name against the drive's current directory. Host files are not looked at.
int16_t ParsePath(std::string_view name, DosPath& out);
std::string JoinParts(const std::vector<std::string>& parts);

// What a DOS name stands for on the host.
struct Resolved {
  int drive = 0;
  Device device = Device::None;
  std::string root;   // the drive's host directory, symlinks resolved
  std::string dir;    // host directory that holds the entry (the root for the root itself)
  std::string leaf;   // the entry's DOS name, empty for the root
  std::string path;   // the existing entry (a symlink's target), else dir + leaf in capitals
  std::string entry;  // the entry itself: a symlink, not where it leads (else the same as path)
  bool exists = false;
  bool directory = false;
};
// Resolves a name whose directories must exist. Errors: 64 bad name, 76 no such drive or
// directory, 71 no disk, 75 an entry that the drive may not show (a symlink leading out).
int16_t Resolve(std::string_view name, Resolved& out);

// A visible entry of a host directory.
struct HostEntry {
  std::string dos;   // "NAME.EXT"
  std::string host;  // the host name in its directory
};
// --- Listings (dos_listing.cpp) ---

// The entries of a host directory with valid 8.3 names, sorted by DOS name; of several host
// names for one DOS name the smallest in byte order (the one in capitals) is the entry. What
// the entries stand for is not checked here (see Classify). A listing is kept for a while and
// given again while the directory has not changed (see ForgetListings).
std::vector<HostEntry> ListDir(const std::string& dir);
// Notes the stat of a directory (links followed) just taken in the run of a DOS call, so that
// a listing of it in the same run does not ask the host again.
void NoteDirLook(const std::string& dir, const struct stat& st);

enum class Kind { None, File, Directory };
// What a host path stands for on a drive: symlinks count only when they lead to a file or a
// directory inside root, and target receives the path they lead to; a link out of the drive to
// an executable file is a program file, and target is the link itself.
Kind Classify(const std::string& path, const std::string& root, std::string& target);
// The same for an entry whose lstat is at hand.
Kind ClassifyEntry(const std::string& path, struct stat st, const std::string& root,
                   std::string& target);

// --- Drives (dos_drives.cpp) ---

// The drive's host directory with symlinks resolved. Errors: 76 not mapped, 71 no disk.
int16_t DriveRoot(int drive, std::string& root);
// Whether the drive has a disk (71 when not), cheaper than DriveRoot for open files.
int16_t DriveReady(int drive);
// Whether the drive can be written: 70 write-protected, 61 full, else 0 (check DriveRoot first).
int16_t DriveWritable(int drive, bool writing_data);
// What the profile and the test faults say of writing to a file open on the drive, without
// asking the host (DriveReady and DriveWritable do, when the file is opened and committed):
// 71 no disk, 70 write-protected, 61 full, else 0.
int16_t DriveTakesData(int drive);
const std::string& DriveDir(int drive);  // current directory, parts joined by "\"
// The DOS directory (parts joined by "\", empty at the root) that a host directory stands for
// on the drive whose host directory is root; nullopt when it lies outside root or a directory
// on the way has no 8.3 name.
std::optional<std::string> DosDirOfHost(const std::string& host, const std::string& root);
void ResetDrives();

// --- Attributes (dos_attributes.cpp) ---

// The attribute byte of an existing host entry.
uint8_t HostAttributes(const std::string& path, bool directory);
// The same for an entry whose lstat is at hand.
uint8_t EntryAttributes(const std::string& path, struct stat st, bool directory);
int16_t SetHostAttributes(const std::string& path, uint8_t attributes);

// --- Locks (dos_locks.cpp) ---

// Lets go of every lock this program holds.
void UnlockAll();

// --- Files (dos_files.cpp) ---

void CloseAll();
// Closes a host descriptor; the last close of a file that no longer has a name is left to run
// after the call returns (see dos_files.cpp).
void CloseHostFile(int fd);

// --- Test faults (dos_faults.cpp) ---

// What a fault set by FailNthStep does to a step: fails it with code (kErrNone: no fault), a
// write after its first bytes_first bytes.
struct StepFault {
  int16_t code = kErrNone;
  int32_t bytes_first = 0;
  // The code the first time only: a step that the error handler retries goes through.
  int16_t Take() { return std::exchange(code, int16_t(kErrNone)); }
};
// Counts one step (see FailNthStep): kills the process when it is the kill point, and gives the
// fault when it is the failing step.
StepFault BeginStep();

}  // namespace pc::dos::detail
