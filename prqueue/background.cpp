// The resident queue at work: ticks, activations, and the job file read in chunks.
#include "prqueue/background.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/printer.h"
#include "prqueue/queueblock.h"

namespace prqueue {

namespace {

PrintState g_state;

constexpr int16_t kTicksBetween = 6;  // an activation is asked for after more than this many
constexpr int64_t kTicksOfPrinting = 2;

bool ChunkUsedUp() {
  return g_state.next_byte >= g_state.chunk.size();
}

// A job file that cannot be found is created empty by the open, and so ends at once.
pc::dos::Handle OpenJob(const std::string& name) {
  pc::dos::Handle h = pc::dos::Open(name, pc::dos::Mode::Input);
  if (h < 0 && pc::LastError() == pc::kErrFileNotFound)
    h = pc::dos::Open(name, pc::dos::Mode::Random);
  return h;
}

void TakeUpJob() {
  PrintState& s = g_state;
  const int slot = PrintSlot(s.queue);
  if (s.job >= 0 || !SlotTaken(s.queue, slot)) return;
  s.job = OpenJob(SlotName(s.queue, slot));
  FreeSlot(s.queue, slot);  // free again, and no longer listed
  s.port = SlotPort(s.queue, slot);
  s.to_read = s.job >= 0 ? std::max(pc::dos::Length(s.job), 0) : 0;
  s.next_position = 1;
}

void ReadNextChunk() {
  PrintState& s = g_state;
  int32_t n = std::min(s.to_read, kChunkBytes);
  if (n > 0) {
    s.chunk.assign(size_t(n), '\0');
    int32_t got =
        pc::dos::Seek(s.job, s.next_position - 1) ? pc::dos::Read(s.job, s.chunk.data(), n) : -1;
    s.chunk.resize(size_t(std::max(got, 0)));
    s.next_byte = 0;
    s.to_read -= n;
    s.next_position += kChunkBytes;
    return;
  }
  if (s.job >= 0) {
    pc::dos::Close(s.job);
    // Each queued file is a job of its own at the port's target.
    pc::printer::EndJob(s.port);
  }
  s.job = -1;
  SetJobGoOn(s.queue, -1);
  SetPrintSlot(s.queue, (PrintSlot(s.queue) + 1) % kSlots);
  ClearStatusBits(s.queue, kQueueFullBit);
}

// Sends up to most bytes of the chunk from its next one, in one call to the port, as far as
// the printer takes them: each byte taken counts as a poll that printed, and the byte refused
// as one that did not, as if they had been polled one by one.
void SendFromChunk(size_t most) {
  PrintState& s = g_state;
  if (ChunkUsedUp()) return;
  const auto* next = reinterpret_cast<const uint8_t*>(s.chunk.data()) + s.next_byte;
  const int32_t count = int32_t(std::min(most, s.chunk.size() - s.next_byte));
  uint8_t status = 0;
  // A byte the printer did not take (its target's write failed) is printed again.
  const int32_t taken = pc::printer::Status(s.port) == kReadyStatus
                            ? pc::printer::PrintString(s.port, next, count, status)
                            : 0;
  if (taken > 0) {
    s.next_byte += size_t(taken);
    s.not_ready = 0;
    ClearStatusBits(s.queue, kNotReadyBit);
    if (status == kReadyStatus) return;
  }
  // The count stops where it is enough: a printer left off for days must not wrap it.
  if (s.not_ready <= kNotReadyPolls) ++s.not_ready;
  if (s.not_ready > kNotReadyPolls && !(StatusByte(s.queue) & kNotReadyBit))
    SetStatusBits(s.queue, kNotReadyBit);
}

}  // namespace

void StartBackground(uint16_t queue) {
  if (g_state.job >= 0) pc::dos::Close(g_state.job);
  g_state = PrintState{};
  g_state.queue = queue;
}

PrintState& Background() {
  return g_state;
}

void TimerTick() {
  ++g_state.ticks;
  if (g_state.ticks > kTicksBetween) g_state.requested = true;
  if (g_state.requested) BackgroundPrint();
}

void PollPrinter() {
  SendFromChunk(1);
}

void BackgroundPrint() {
  PrintState& s = g_state;
  // A read error or a missing file must not end the resident copy: the job just ends short.
  pc::ScopedErrorHandler quiet(pc::IgnoreErrors);
  s.ticks = 0;
  s.requested = false;
  const int64_t t0 = pc::clock::Serial();
  TakeUpJob();
  if (JobGoOn(s.queue) == 0) s.next_byte = s.chunk.size();
  // While the printer takes them the bytes go in one piece; after a refusal, poll by poll.
  while (!ChunkUsedUp() && pc::clock::Serial() - t0 < kTicksOfPrinting)
    SendFromChunk(s.chunk.size());
  if (ChunkUsedUp()) ReadNextChunk();
}

}  // namespace prqueue
