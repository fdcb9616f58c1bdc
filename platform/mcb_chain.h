// The chain of memory control blocks itself, beneath the process bookkeeping of
// mcb_process.cpp. Every function here expects the caller to hold the chain lock.
//
//   0060:0000  DOS area: the word at 0060:0024 is the first block's segment, so the list of
//              lists is 0060:0026; the owner table lies at 0060:0040
//   0090:0000  the first memory control block; the chain runs to the top of conventional memory
//
// A block header is one paragraph: byte 0 'M' (another block follows) or 'Z' (the last),
// word 1 the owner (0 free, else the PSP segment of the owning program), word 3 the size in
// paragraphs, bytes 8-15 the owner's program name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pc::mcb::chain {

constexpr uint16_t kDosSegment = 0x0060;
constexpr uint16_t kListOfLists = 0x0026;
constexpr uint16_t kFirstBlock = 0x0090;

// One free block from kFirstBlock to the top of memory.
void Format();
// True when the chain runs from the list of lists to the top of memory without a bad header.
bool IsSound();

// First fit; the block's data is cleared so that a new owner never finds what the last one
// left there. Returns the data segment, 0 when nothing is large enough.
uint16_t Claim(uint16_t owner, uint16_t paragraphs);
// A program block: its owner is its own data segment (the PSP), its name the program's.
uint16_t ClaimProgram(uint16_t paragraphs, const std::string& name);
bool Release(uint16_t segment);
bool Change(uint16_t segment, uint16_t paragraphs);
// Frees every block whose owner the predicate picks.
void ReleaseOwnedBy(const std::function<bool(uint16_t owner)>& pick);
uint16_t LargestFree();

// Held for the life of the object: the lock on the machine's shared memory file, so that two
// programs never change the chain at once (nothing to lock in private memory).
struct Lock {
  Lock();
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

}  // namespace pc::mcb::chain
