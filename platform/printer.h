// The parallel ports LPT1 and LPT2: the BIOS printer service and the DOS devices LPTn/PRN.
// Port numbers are 0-based (0 = LPT1), as the BIOS counts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::printer {

// Status-byte bits: 0x80 not busy, 0x40 acknowledge, 0x20 out of paper, 0x10 selected,
// 0x08 I/O error, 0x01 time-out. A ready printer answers 0x90.
constexpr uint8_t kReady = 0x90;

uint8_t Status(int port);                   // service 02h
uint8_t PrintChar(int port, uint8_t byte);  // service 00h: the status after sending
// Service 00h for a string, the status and the clock looked at once, not at every byte: sends
// bytes from the first until the printer refuses one. Returns how many it took; status gets
// the status after the last byte sent, kReady when it took them all.
int32_t PrintString(int port, const uint8_t* bytes, int32_t count, uint8_t& status);
uint8_t Initialise(int port);  // service 01h

// The DOS device: writes bytes, raising 24, 25 or 27 when the port times out, faults or is out
// of paper. Returns false when the handler resumed after such an error.
bool DeviceWrite(int port, const uint8_t* data, int32_t count);

// Ends the current job of every port that has been idle long enough (all of them when
// at_exit): a spool file is closed, a CUPS job submitted.
void EndIdleJobs(bool at_exit);
// Ends the port's current job now, as when it has been idle long enough: a program that knows
// where its jobs end (the print queue, between two files) keeps them apart.
void EndJob(int port);
// The clock serial at which EndIdleJobs will end the first open job; INT64_MAX with none.
int64_t NextJobEnd();
// Whether the port's last job did not reach its target whole, and no byte sent since has been
// refused for it: what the program's end must still say.
bool JobLost(int port);

// The simulated target of a test ("sim" in the profile): its status and faults, and the bytes
// it received. A print loop that never ends would fill the memory before anything failed, so
// the printer throws std::length_error rather than take more than kMostReceived bytes, far
// more than any test prints.
struct Simulated {
  static constexpr size_t kMostReceived = size_t(16) << 20;
  bool offline = false;
  long paper_out_after = -1;  // bytes until the paper runs out; -1 never
  bool fault = false;
  std::string received;
};
Simulated& Sim(int port);
// Forgets the state the CUPS queues last reported, so that the next status look asks the
// server: a test that changes a queue sees the change at once.
void ForgetCachedStatus();

void Reset();

}  // namespace pc::printer
