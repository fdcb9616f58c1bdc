// The interrupt vectors at 0000:0000, in the machine's shared memory: one far address per
// interrupt. Nothing runs at those addresses on this PC; a vector says which program has taken
// over its interrupt, which is what a resident program's removal checks.
#pragma once

#include <cstdint>

namespace pc::vec {

struct FarAddress {
  uint16_t segment = 0, offset = 0;
  bool operator==(const FarAddress&) const = default;
};

constexpr uint8_t kTimerTick = 0x08;  // the BIOS timer interrupt, 18.2 times a second
constexpr uint8_t kDosIdle = 0x28;    // DOS calls it while it waits for a key

// DOS services 35h and 25h.
FarAddress Get(uint8_t interrupt);
void Set(uint8_t interrupt, FarAddress handler);

// Every vector as the machine has it after power-on: the BIOS handlers in ROM, DOS's in the
// DOS area, the rest 0000:0000.
void Format();
// Gives the vectors whose handler lies in the paragraphs from segment on back to their
// power-on values: memory that is freed holds no handler any more.
void ForgetHandlersIn(uint16_t segment, uint16_t paragraphs);

}  // namespace pc::vec
