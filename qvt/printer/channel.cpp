// The print channel: opening it, the spool file names, and writing under the device-error
// trap.
#include "qvt/printer/channel.h"

#include <cstdio>

#include "console/files.h"
#include "console/machine.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "qvt/state/state.h"

namespace qvt {

int16_t PrintChannel = 0;
std::string SpoolFileName;

namespace {

constexpr int16_t kFaultEffect = 6;

bool IsDeviceError(int16_t code) {
  return code == pc::kErrDeviceTimeout || code == pc::kErrDeviceFault ||
         code == pc::kErrOutOfPaper || code == pc::kErrDiskNotReady;
}

// While it lives, device errors end the write that raised them and set PrintFault, so the
// print run can show the printer's state and wait for the user; any other error goes on to
// the handler it replaced.
class DeviceErrorTrap {
 public:
  DeviceErrorTrap() : outer_(pc::SetErrorHandler([this](int16_t code) { return Take(code); })) {}
  ~DeviceErrorTrap() { pc::SetErrorHandler(std::move(outer_)); }
  DeviceErrorTrap(const DeviceErrorTrap&) = delete;
  DeviceErrorTrap& operator=(const DeviceErrorTrap&) = delete;

 private:
  pc::ErrorAction Take(int16_t code) {
    if (IsDeviceError(code)) {
      console::PlayEffect(kFaultEffect);
      PrintFault = -1;
      return pc::ErrorAction::Resume;
    }
    if (outer_) return outer_(code);
    pc::SetErrorHandler({});  // the default handler: it ends the program
    return pc::RaiseError(code);
  }
  pc::ErrorHandler outer_;
};

}  // namespace

std::string NextSpoolName(const std::string& base, const std::string& directory) {
  for (int n = 0; n <= 999; ++n) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", n);
    std::string candidate = directory + base + "." + digits;
    if (!console::FileExists(candidate)) return candidate;
  }
  return {};
}

int16_t OpenPrintChannel() {
  std::string name;
  if (QueueSegment != 0) {
    SpoolFileName = NextSpoolName("QVTPRINT", ProgramDir);
    // With all names taken nothing is opened: an old spool file may still wait in the queue.
    if (SpoolFileName.empty()) return 0;
    name = SpoolFileName;
  } else {
    SpoolFileName.clear();
    name = "LPT" + std::to_string(PrinterPort) + ":BIN";  // raw: every byte passes unchanged
  }
  const pc::dos::Handle handle = pc::dos::Open(name, pc::dos::Mode::Output);
  return handle < 0 ? int16_t(0) : int16_t(handle);
}

void ClosePrintChannel() {
  if (PrintChannel != 0) pc::dos::Close(PrintChannel);
  PrintChannel = 0;
}

int16_t SendToPrinter(int16_t channel, const std::string& text) {
  PrintFault = 0;
  if (text.empty()) return 0;
  DeviceErrorTrap trap;
  // The port takes the text in one call and stops at the first character it refuses: the
  // characters before it are out, the rest is not sent.
  pc::dos::Write(channel, text.data(), int32_t(text.size()));
  return PrintFault;
}

void ForgetPrintChannel() {
  PrintChannel = 0;
  SpoolFileName.clear();
}

}  // namespace qvt
