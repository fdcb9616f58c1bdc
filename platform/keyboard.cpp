// The BIOS keyboard: type-ahead buffer and shift flags in the BIOS data area, the key hook, the
// waits.
#include "platform/keyboard.h"

#include <algorithm>
#include <iterator>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/printer.h"

namespace pc::kbd {

namespace {

// The keyboard's corner of the BIOS data area (offsets in segment 0040h). The head and tail
// words hold offsets from 0040:0000 and are read from memory every time: programs empty the
// buffer by storing 001Eh into both.
constexpr uint16_t kBda = 0x40;
constexpr uint16_t kFlags = 0x17, kHead = 0x1A, kTail = 0x1C;
constexpr uint16_t kBufferStart = 0x1E, kBufferEnd = 0x3E;

// The bits of the flag byte that say which shift keys are held; the lock bits above them
// belong to the program (NumLockOff clears one) and are left alone.
constexpr uint8_t kHeldKeys = kRightShift | kLeftShift | kCtrl | kAlt;

KeyHook g_hook;
// The cell of each click in the buffer, by its slot, so that every click read has its own
// even when several wait there; and the cell of the click read last.
Cell g_click_cells[(kBufferEnd - kBufferStart) / 2];
Cell g_last_click;

Cell& CellOfSlot(uint16_t slot) {
  size_t i = slot >= kBufferStart ? size_t(slot - kBufferStart) / 2 : 0;
  return g_click_cells[i % std::size(g_click_cells)];
}

uint16_t Head() {
  return mem::PeekWord(kBda, kHead);
}
uint16_t Tail() {
  return mem::PeekWord(kBda, kTail);
}
bool Empty() {
  return Head() == Tail();
}

uint16_t SlotAfter(uint16_t slot) {
  slot = uint16_t(slot + 2);
  return slot >= kBufferEnd || slot < kBufferStart ? kBufferStart : slot;
}

uint16_t TakeHead() {
  uint16_t head = Head();
  uint16_t word = mem::PeekWord(kBda, head);
  if (word == kClickWord) g_last_click = CellOfSlot(head);
  mem::PokeWord(kBda, kHead, SlotAfter(head));
  return word;
}

}  // namespace

KeyHook SetKeyHook(KeyHook hook) {
  KeyHook previous = std::move(g_hook);
  g_hook = std::move(hook);
  return previous;
}

void Press(const KeyEvent& key) {
  uint8_t flags = mem::PeekByte(kBda, kFlags);
  mem::PokeByte(kBda, kFlags, uint8_t((flags & ~kHeldKeys) | (key.shift & kHeldKeys)));

  // Called through a copy: a trap may disarm itself by replacing the hook while it runs.
  KeyHook hook = g_hook;
  if (hook && hook(key)) return;

  uint16_t tail = Tail(), next = SlotAfter(tail);
  if (next == Head()) {
    CurrentBackend().Bell();
    return;
  }
  mem::PokeWord(kBda, tail, key.word);
  if (key.word == kClickWord) CellOfSlot(tail) = {key.row, key.col};
  mem::PokeWord(kBda, kTail, next);
}

Cell LastClick() {
  return g_last_click;
}

bool BufferFull() {
  return SlotAfter(Tail()) == Head();
}

// A program at the keyboard is between print jobs more often than not: the job it printed last
// ends here once the port has been quiet long enough, so that it reaches the printer while the
// user reads the screen.
uint16_t ReadKey() {
  while (Empty()) {
    printer::EndIdleJobs(false);
    CurrentBackend().Present();
    CurrentBackend().Wait(std::min(clock::Serial() + clock::kTicksPerDay, printer::NextJobEnd()),
                          true);
  }
  return TakeHead();
}

int32_t PeekKey() {
  printer::EndIdleJobs(false);
  CurrentBackend().Pump();
  PresentThrottled();
  return Empty() ? -1 : mem::PeekWord(kBda, Head());
}

uint8_t ShiftFlags() {
  return mem::PeekByte(kBda, kFlags);
}

void Flush() {
  CurrentBackend().DropTyped();
  mem::PokeWord(kBda, kHead, kBufferStart);
  mem::PokeWord(kBda, kTail, kBufferStart);
}

void IdleUntilEvent(int32_t most_ticks) {
  if (!Empty()) return;
  CurrentBackend().Present();
  CurrentBackend().Wait(
      std::min(clock::Serial() + std::max(most_ticks, int32_t(1)), printer::NextJobEnd()), true);
}

void Reset() {
  g_hook = {};
  g_last_click = {};
  mem::PokeWord(kBda, kHead, kBufferStart);
  mem::PokeWord(kBda, kTail, kBufferStart);
  mem::PokeByte(kBda, kFlags, 0);
}

}  // namespace pc::kbd
