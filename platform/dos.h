// DOS files and drives over host directories. Names are 8.3 and compared without regard to
// case; host entries without a valid 8.3 name are invisible; paths never leave their drive.
//
// Every operation that fails raises its error number through RaiseError (errors.h): when the
// handler answers Retry the operation is tried again, when it answers Resume the operation
// returns the failure result given below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                  kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20;

// The file slots' open modes. Random is read and write at any byte, created when missing.
enum class Mode { Input, Output, Append, Random };
using Handle = int;  // -1: none

Handle Open(std::string_view name, Mode mode);          // -1
bool Close(Handle h);
int32_t Read(Handle h, void* buffer, int32_t count);    // bytes read, 0 at the end; -1
bool Write(Handle h, const void* data, int32_t count);  // false
// One text line without its end (CR LF, lone CR or lone LF); false at the end of the file.
// A line longer than 32767 bytes is cut there and the rest of it skipped.
bool ReadLine(Handle h, std::string& line);
bool Seek(Handle h, int32_t position);                  // byte position from 0
int32_t Tell(Handle h);
// Capped at 2^31 - 1, so that a 32-bit caller never sees a negative number; -1.
int32_t Length(Handle h);
// The whole length, also of a host file past 2 GiB (reading goes on to its end); -1.
int64_t FullLength(Handle h);
bool AtEnd(Handle h);
// Makes what was written through the handle reach the disk (DOS service 68h, commit file).
bool Commit(Handle h);
// Gathers what is written through a handle of a file opened for output in a buffer of that
// many bytes, which is sent to the file when the next write would overfill it, and at Seek,
// Commit and Close: fewer and larger writes. A write that the disk refuses is reported by the
// call that sends it, and what that call could not send is lost, as the bytes of a failed
// write are. 0 goes back to writing through.
void GatherWrites(Handle h, int32_t bytes);

bool Delete(std::string_view name);
bool Rename(std::string_view from, std::string_view to);
// Renames from to to in one step that replaces an existing file to, so that to is always either
// the old file or the new one; the new name and the directory reach the disk.
bool Replace(std::string_view from, std::string_view to);
bool MakeDir(std::string_view name);
bool RemoveDir(std::string_view name);
bool ChangeDir(std::string_view name);
int GetAttributes(std::string_view name);               // the attribute byte; -1
bool SetAttributes(std::string_view name, uint8_t attributes);

// Find first / next with DOS wildcards and attribute masks: normal files always match, hidden,
// system and directory entries only when their bit is in the mask.
struct FindEntry {
  std::string name;  // "NAME.EXT" in capitals
  uint8_t attributes = 0;
  int32_t size = 0;
};
struct FindState {
  std::string host_dir, pattern;
  uint8_t mask = 0;
  size_t next = 0;
};
// false when nothing (more) matches; that is no error. A drive that is not ready raises 71.
bool FindFirst(std::string_view pattern, uint8_t mask, FindState& state, FindEntry& entry);
bool FindNext(FindState& state, FindEntry& entry);

int CurrentDrive();                   // 0 = A
bool SetCurrentDrive(int drive);      // false when the drive does not exist (no error raised)
bool DriveExists(int drive);
// The current directory of a drive as service 47h gives it: without drive and leading "\",
// empty at the root; nullopt (after raising 71) when the drive cannot be read.
std::optional<std::string> CurrentDir(int drive);
// Free bytes, capped at 2^31 - 1; -1 when the drive cannot be read.
int32_t FreeBytes(int drive);

// The host path a DOS name stands for (the file need not exist); nullopt for a name that is
// not valid or leaves its drive.
std::optional<std::string> HostPath(std::string_view name);
// The DOS name of a file on the host, named by its path (from the working directory): a path
// inside a mapped drive has that drive's name for it; for a file outside every drive (or in a
// folder that its drive cannot name in 8.3), a free letter, from Z down, is mapped to its
// folder for the rest of this program's run. Errors, without raising them: 64 the file's name
// is no 8.3 name, 76 its folder does not exist, 68 no letter is free.
int16_t DosNameOfHostFile(const std::string& path, std::string& dos_name);
// Whether two DOS names stand for one existing file of the host (the same device and inode):
// also through a hard link, a symlink or a second mount of the same folder. No error is raised;
// a name that is no existing file is no other name's file.
bool SameFile(std::string_view a, std::string_view b);
// Whether the last part of the name is a device (NUL, PRN, LPT1, LPT2, with any extension),
// which every directory has.
bool IsDevice(std::string_view name);

// A program about to change a file locks it, and a program that finds it locked leaves it
// alone. The lock (flock on the host file) lasts until Unlock, Reset or the end of the program,
// whichever comes first; a program started from this one does not inherit it, and locking a
// file this program holds already changes nothing. False, raising nothing, when another
// program holds the lock; a name that is no existing file raises its error (53, 75).
bool Lock(std::string_view name);
// Lets go of the lock on the file of that name; nothing for a file that this program does not
// hold.
void Unlock(std::string_view name);

// Test faults.
enum class DriveFault { None, NotReady, WriteProtected, Full };
void SetDriveFault(int drive, DriveFault fault);
// The free space the drive reports, whatever its disk holds; -1 goes back to the real figure.
void SetFreeBytes(int drive, int32_t bytes);
// A step is one call that changes what a disk holds: Write, Commit, Delete, Rename or Replace.
// A Write counts whether its bytes go to the file or are gathered (GatherWrites); the Seek or
// Close that sends gathered bytes on is no step of its own, and a kill loses what is gathered.
// Steps are counted from when the fault or the kill point is set, whatever each call then does.
// The n-th step from now (1 = the next) fails with code: before it changes anything, or a
// write to a file once what was gathered before it and its own first bytes_first bytes have
// reached the file (a short write, as on a disk that fills up). Retried, the step goes through
// (a write with its other bytes). 0 switches it off.
void FailNthStep(int n, int16_t code, int32_t bytes_first = 0);
// Whether the step that FailNthStep is to fail is still to come: after an operation, false
// when it met the fault, true when it ended before its n-th step.
bool FaultPending();
// The n-th step from now kills the process (SIGKILL) before it changes anything: a crash at
// that point, for tests that run the operation in a child process. 0 switches it off.
void KillAtNthStep(int n);

// Closes every handle, lets go of every lock and sets the drives and current directories from
// the profile.
void Reset();

}  // namespace pc::dos
