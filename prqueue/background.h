// Background printing: the resident queue's timer tick and its activation (BackgroundPrint),
// which prints the queued files chunk by chunk for about two ticks at a time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"

namespace prqueue {

constexpr int32_t kChunkBytes = 8192;
constexpr uint8_t kReadyStatus = 144;  // 90h, not busy and selected: the only status printed to
constexpr int32_t kNotReadyPolls = 186000;  // more than this many refusals in a row set bit 0

// The resident copy's own working state; nothing of it is shared.
struct PrintState {
  uint16_t queue = 0;         // the QueueBlock's segment
  pc::dos::Handle job = -1;   // the open job file; -1 none
  int32_t to_read = 0;        // bytes of the job still to be read
  int32_t next_position = 1;  // file position of the next chunk, from 1
  std::string chunk;          // the chunk being printed
  size_t next_byte = 0;       // its next byte to print; chunk.size() when used up
  int port = 0;               // of the current job: 0 LPT1, 1 LPT2
  int32_t not_ready = 0;      // refusals in a row
  int16_t ticks = 0;          // ticks since the last activation
  bool requested = false;     // an activation is asked for
};

// Starts the working state afresh for the QueueBlock at segment queue.
void StartBackground(uint16_t queue);
PrintState& Background();

// The timer tick: after more than 6 ticks an activation is asked for, and it runs at once,
// the resident process having the machine to itself between two ticks.
void TimerTick();
// The activation: takes up the job in PrintSlot when none is open, prints the current chunk for
// up to 2 ticks, and reads the next chunk or, at the end of the job, closes it and moves
// PrintSlot on.
void BackgroundPrint();
// One poll of the job's printer: prints the next byte of the chunk when the printer is ready,
// else counts the refusal.
void PollPrinter();

}  // namespace prqueue
