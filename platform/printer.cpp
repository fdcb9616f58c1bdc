// The parallel ports: the BIOS printer service, the status byte, the DOS devices LPTn and PRN.
#include "platform/printer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/printer_cups.h"
#include "platform/printer_targets.h"

namespace pc::printer {

namespace {

constexpr uint16_t kBda = 0x40;
constexpr uint16_t kBaseAddresses = 0x08;  // a word per port: 0 = no port there
constexpr uint16_t kTimeouts = 0x78;       // a byte per port
constexpr uint16_t kPortBase[2] = {0x378, 0x278};
constexpr uint8_t kDefaultTimeout = 20;

struct Port {
  Target target;
  bool in_job = false;
  int64_t last_byte = 0;  // clock::Serial() when the job last took a byte
  double idle_ticks = 0;  // silence that ends a job
};

std::array<Port, 2> g_ports;

// A port that the BIOS found has its base address in the BIOS data area; the BIOS ignores
// calls for any other.
Port* Installed(int port) {
  if (port < 0 || port > 1 || mem::PeekWord(kBda, uint16_t(kBaseAddresses + 2 * port)) == 0)
    return nullptr;
  return &g_ports[size_t(port)];
}

// The clock serial from which the port's job has been idle long enough to end.
int64_t JobEnd(const Port& p) {
  return p.last_byte + std::max<int64_t>(1, int64_t(std::ceil(p.idle_ticks)));
}

bool IdleLongEnough(const Port& p) {
  return clock::Serial() >= JobEnd(p);
}

void EndJob(Port& p) {
  TargetEndJob(p.target);
  p.in_job = false;
}

int16_t ErrorFor(uint8_t status) {
  if (status & kTimeout) return kErrDeviceTimeout;
  if (status & kPaperOut) return kErrOutOfPaper;
  if (status & kIoError) return kErrDeviceFault;
  return kErrDeviceTimeout;
}

}  // namespace

uint8_t Status(int port) {
  Port* p = Installed(port);
  if (!p) return 0;
  // A program that prints only while the status says ready (the print queue, a print run)
  // would otherwise never see a job that stopped on a full disk go on, nor the port read
  // ready again after a job was lost there.
  TargetRetry(p->target);
  return TargetStatus(p->target);
}

int32_t PrintString(int port, const uint8_t* bytes, int32_t count, uint8_t& status) {
  Port* p = Installed(port);
  status = 0;
  if (!p) return 0;
  // Bytes after a long pause start a new job, whether or not anyone ended the last one.
  if (p->in_job && IdleLongEnough(*p)) EndJob(*p);
  status = TargetStatus(p->target);
  // The BIOS waits for a busy printer until the time-out runs out; here it runs out at once.
  if (!(status & kNotBusy)) {
    status |= kTimeout;
    return 0;
  }
  // A failed write is tried again: the disk or the device may be back.
  if ((status != kReady && !p->target.failed) || count <= 0) return 0;
  const size_t taken = TargetAccept(p->target, bytes, size_t(count));
  if (taken > 0) {
    p->in_job = true;
    p->last_byte = clock::Serial();
  }
  // A refused byte never reads as taken: the target may be ready again already when the byte
  // was refused to tell of a lost job.
  if (taken < size_t(count)) {
    const uint8_t now = TargetStatus(p->target);
    status = now == kReady ? kFault : now;
  } else {
    status = kReady;
  }
  return int32_t(taken);
}

uint8_t PrintChar(int port, uint8_t byte) {
  uint8_t status = 0;
  PrintString(port, &byte, 1, status);
  return status;
}

uint8_t Initialise(int port) {
  return Status(port);
}

bool DeviceWrite(int port, const uint8_t* data, int32_t count) {
  for (int32_t i = 0; i < count;) {
    uint8_t status = 0;
    i += PrintString(port, data + i, count - i, status);
    if (status == kReady) continue;
    // Retry sends the refused byte and the rest again.
    if (RaiseError(ErrorFor(status)) == ErrorAction::Resume) return false;
  }
  return true;
}

void EndIdleJobs(bool at_exit) {
  for (Port& p : g_ports)
    if (p.in_job && (at_exit || IdleLongEnough(p))) EndJob(p);
}

void EndJob(int port) {
  if (Port* p = Installed(port); p && p->in_job) EndJob(*p);
}

int64_t NextJobEnd() {
  int64_t end = INT64_MAX;
  for (const Port& p : g_ports)
    if (p.in_job) end = std::min(end, JobEnd(p));
  return end;
}

bool JobLost(int port) {
  return g_ports.at(size_t(port)).target.lost;
}

Simulated& Sim(int port) {
  return g_ports.at(size_t(port)).target.sim;
}

void ForgetCachedStatus() {
  CupsForgetStatus();
}

void Reset() {
  CupsReset();
  for (size_t i = 0; i < g_ports.size(); ++i) {
    Port& p = g_ports[i];
    EndJob(p);
    p.target = ParseTarget(Machine().lpt[i].target);
    p.target.render_pdf = Machine().lpt[i].render_pdf;
    p.target.paper = Machine().lpt[i].paper;
    p.last_byte = 0;
    p.idle_ticks = Machine().lpt[i].idle_seconds * clock::kTicksPerSecond;
    bool fitted = int(i) < Machine().printers;
    mem::PokeWord(kBda, uint16_t(kBaseAddresses + 2 * i), fitted ? kPortBase[i] : 0);
    mem::PokeByte(kBda, uint16_t(kTimeouts + i), kDefaultTimeout);
  }
}

}  // namespace pc::printer
