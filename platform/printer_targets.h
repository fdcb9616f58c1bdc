// Where the bytes of a printer port go: the target named in the profile, and the job that is
// open on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/printer.h"
#include "platform/printer_pdf.h"

namespace pc::printer {

// Status bytes of the targets (bits as in printer.h). A busy printer makes the BIOS wait out
// its time-out; one that is not busy but reports an error has the byte refused at once.
constexpr uint8_t kTimeout = 0x01;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kPaperOut = 0x20;
constexpr uint8_t kNotBusy = 0x80;
constexpr uint8_t kNothingAttached = 0x30;  // busy, with paper-out and select floating high
constexpr uint8_t kOffline = kIoError;      // busy, not selected, error line active
constexpr uint8_t kFault = kNotBusy | kSelected | kIoError;
constexpr uint8_t kOutOfPaper = kNotBusy | kPaperOut | kSelected | kIoError;

struct Target {
  enum class Kind { None, Spool, File, Device, Cups, Sim };
  Kind kind = Kind::None;
  std::string path;         // spool directory, file, device or CUPS queue
  bool render_pdf = false;  // a CUPS queue gets the job drawn as a PDF
  DrawnPaper paper;         // the paper it is drawn on
  int fd = -1;              // the open job's file; -1 between jobs
  std::string pending;      // accepted bytes not yet written to fd
  bool failed = false;      // the last open or write failed: the port reports a fault
  bool lost = false;        // the last job did not reach the target whole; no byte has heard of it
  Simulated sim;
};

// The target a profile entry names: "spool:<dir>", "file:<path>", "device:<path>",
// "cups:<queue>", "sim"; anything else is a port with nothing attached.
Target ParseTarget(const std::string& text);

// The status byte the printer at the target reports now.
uint8_t TargetStatus(const Target& t);
// Hands bytes to a ready target, opening its job with the first byte: how many it took, from
// the first on. Fewer than count when the target could not take the next one (TargetStatus
// then tells why), and none once for the first byte after a job that was lost (the target may
// read ready then).
size_t TargetAccept(Target& t, const uint8_t* bytes, size_t count);
// Writes out what is pending and closes the job's file (for a spool, the job's own file). A job
// that does not reach the target whole is lost: the target reports a fault until it takes
// bytes again.
void TargetEndJob(Target& t);
// A target whose last open or write failed is tried again, so that whoever asks for the status
// sees the fault go once its cause has: an open job writes its pending bytes again; without
// one, the target is asked whether it would take bytes (a disk with room, a device that takes
// a write). A lost job stays to be told to the sender of the next byte.
void TargetRetry(Target& t);

}  // namespace pc::printer
