// The BIOS keyboard: the type-ahead buffer in the BIOS data area (head and tail words at
// 0040:001A and 0040:001C, 16 words from 0040:001E), the shift flags at 0040:0017, and a hook
// that sees every key before the buffer.
#pragma once

#include <cstdint>
#include <functional>

namespace pc::kbd {

// Shift-flag bits of 0040:0017.
constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08, kNumLock = 0x20;

// One key as the keyboard interrupt sees it: the BIOS key word (scan code * 256 + character)
// and the shift state held while it was pressed. A mouse click is a key too (kClickWord),
// with the screen cell it was made on.
struct KeyEvent {
  uint16_t word = 0;
  uint8_t shift = 0;
  uint8_t row = 0, col = 0;  // of a click: the cell, from 1
  bool operator==(const KeyEvent&) const = default;
};

// The word a click puts into the buffer: a scan code no key of the PC has and no character,
// so that a program that does not ask for clicks never takes one for typing.
constexpr uint16_t kClickWord = 0xFF00;

// The cell of the click ReadKey returned last (rows and columns from 1); 0, 0 before the first.
struct Cell {
  int row = 0, col = 0;
};
Cell LastClick();

// The hook sees every key first; returning true swallows it (it never reaches the buffer).
using KeyHook = std::function<bool(const KeyEvent&)>;
KeyHook SetKeyHook(KeyHook hook);

// What the keyboard interrupt does with a key: hook, then the buffer (a full buffer beeps and
// drops the key, as the BIOS does).
void Press(const KeyEvent& key);
// True when the buffer has no free slot: the next key would be dropped.
bool BufferFull();

// BIOS keyboard service 00h: waits for a key and returns its word. Both this and PeekKey end
// the print jobs whose ports have gone quiet (printer::EndIdleJobs).
uint16_t ReadKey();
// Service 01h: the next key word without taking it, or -1 when the buffer is empty. Input
// waiting at the terminal is taken in first.
int32_t PeekKey();
// Service 02h.
uint8_t ShiftFlags();

// Empties the buffer, as storing its start into the head and tail words does, and forgets every
// key typed so far that has not reached it yet: nothing typed before the flush answers what
// the program asks after it.
void Flush();

// Blocks until a key is in the buffer, most_ticks ticks have passed (at least one) or a
// print job is due to end: what a polling loop calls between two polls so that it burns no
// CPU. The loop sleeps as long as what else it looks after allows.
void IdleUntilEvent(int32_t most_ticks);

void Reset();

}  // namespace pc::kbd
