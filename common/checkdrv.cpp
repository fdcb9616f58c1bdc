// CHECKDRV: whether a drive is there, has its disk and takes files (a probe file made and
// removed).
#include "common/checkdrv.h"

#include <optional>

#include "platform/dos.h"
#include "platform/errors.h"
#include "console/files.h"
#include "console/machine.h"

namespace common {

namespace {

constexpr int kDrives = 26;

// A drive is present when DOS lets it become the current drive; the current drive is put
// back at once.
bool DrivePresent(int drive) {
  if (drive < 0 || drive >= kDrives) return false;
  int previous = pc::dos::CurrentDrive();
  bool present = pc::dos::SetCurrentDrive(drive) && pc::dos::CurrentDrive() == drive;
  pc::dos::SetCurrentDrive(previous);
  return present;
}

// The probe goes into the drive's current directory under a name nobody uses. When a file of
// that name is there already it belongs to someone else and must not be emptied or deleted, so
// the next free one of LIKE-WOW.M00 to LIKE-WOW.M99 is taken instead.
std::optional<std::string> FreeProbeName(const std::string& drive) {
  std::string probe = drive + "LIKE-WOW.MAN";
  for (int n = 0; console::FileExists(probe); ++n) {
    if (n == 100) return std::nullopt;
    probe = drive + "LIKE-WOW.M" + char('0' + n / 10) + char('0' + n % 10);
  }
  return probe;
}

// True when a file can be created and deleted again. A probe that the disk lets us create but
// not delete proves no more than a failed creation: the drive counts as not writable then.
bool ProbeWrites(int drive) {
  std::optional<std::string> probe = FreeProbeName(std::string{char('A' + drive), ':'});
  if (!probe) return false;
  pc::dos::Handle handle = pc::dos::Open(*probe, pc::dos::Mode::Output);
  if (handle < 0) return false;
  pc::dos::Close(handle);
  return pc::dos::Delete(*probe);
}

}  // namespace

int16_t CHECKDRV(const std::string& drive) {
  // No disk, an open door or a write-protected disk only make the call that met it fail.
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  int16_t floppies = 0, printers = 0, serial = 0;
  console::EquipmentCounts(floppies, printers, serial);
  uint8_t letter = drive.empty() ? 0 : uint8_t(drive[0]);
  if (letter >= 'a' && letter <= 'z') letter = uint8_t(letter - 'a' + 'A');
  int number = letter - 'A';  // 0 = A
  // DOS answers for B: on a one-floppy machine by asking for the disk in A:, so it is no drive.
  if ((number == 1 && floppies < 2) || !DrivePresent(number)) return kDriveMissing;
  if (!pc::dos::CurrentDir(number)) return kDriveNoDisk;
  return ProbeWrites(number) ? kDriveUsable : kDriveReadOnly;
}

}  // namespace common
