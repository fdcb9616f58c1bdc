// The fields of the QueueBlock in the machine's memory.
#include "prqueue/queueblock.h"

#include "common/queueblock.h"
#include "platform/memory.h"

namespace prqueue {

namespace {

using pc::mem::PeekByte;
using pc::mem::PeekWord;
using pc::mem::PokeByte;
using pc::mem::PokeWord;

// Maps the QueueBlock's fields to byte and word accesses at fixed offsets in the segment each call
// is given. No value is kept between calls, so a reader sees what another program stored last. The
// four slots form a ring, and the first byte of a slot's name alone tells whether it is taken.
// SetUpQueueBlock gives the fields their first values, so it must run before the other functions
// are used on a new block.
constexpr uint16_t kJobGoOn = 34, kSlotNames = 72, kSlotPorts = 112, kSlotStep = 42, kAddSlot = 240,
                   kPrintSlot = 242;

// Slots are 42 bytes apart, 40 of name and 2 of port. Slot 3 starts at 72 + 42 * 3 = 198 and ends
// at 239, right before AddSlot, so a fifth slot would overwrite both slot pointers.
uint16_t NameAt(int slot) {
  return uint16_t(kSlotNames + kSlotStep * slot);
}

}  // namespace

void SetUpQueueBlock(uint16_t queue, const std::string& file, int port) {
  // Bytes 6 to 29 go in as one string; the status byte it starts with is then cleared.
  const std::string head =
      std::string(1, '\xFE') + "DATAXCHG" + '\xFE' + std::string(common::BlockSignature);
  for (size_t i = 0; i < head.size(); ++i)
    PokeByte(queue, uint16_t(common::kStatusByteOffset + i), uint8_t(head[i]));
  PokeByte(queue, common::kStatusByteOffset, 0);
  SetJobGoOn(queue, -1);
  SetAddSlot(queue, 0);
  SetPrintSlot(queue, 0);
  // FillSlot below writes slot 0 only; without this, leftover bytes in the others could pass for
  // queued jobs.
  for (int k = 0; k < kSlots; ++k) FreeSlot(queue, k);
  FillSlot(queue, 0, file, port);
}

uint8_t StatusByte(uint16_t queue) {
  return PeekByte(queue, common::kStatusByteOffset);
}
void SetStatusBits(uint16_t queue, uint8_t bits) {
  // Read and written back whole, so that the other status bits keep their values.
  PokeByte(queue, common::kStatusByteOffset, uint8_t(StatusByte(queue) | bits));
}
void ClearStatusBits(uint16_t queue, uint8_t bits) {
  PokeByte(queue, common::kStatusByteOffset, uint8_t(StatusByte(queue) & ~bits));
}

int16_t JobGoOn(uint16_t queue) {
  // The cast brings the sign back: -1 is stored as FFFFh.
  return int16_t(PeekWord(queue, kJobGoOn));
}
void SetJobGoOn(uint16_t queue, int16_t value) {
  PokeWord(queue, kJobGoOn, uint16_t(value));
}

// Other programs store these words; the background printer takes whatever it finds modulo 4,
// so a stray value cannot lead it outside the ring.
int AddSlot(uint16_t queue) {
  return PeekWord(queue, kAddSlot) % kSlots;
}
void SetAddSlot(uint16_t queue, int slot) {
  PokeWord(queue, kAddSlot, uint16_t(slot));
}
int PrintSlot(uint16_t queue) {
  return PeekWord(queue, kPrintSlot) % kSlots;
}
void SetPrintSlot(uint16_t queue, int slot) {
  PokeWord(queue, kPrintSlot, uint16_t(slot));
}

bool SlotTaken(uint16_t queue, int slot) {
  return PeekByte(queue, NameAt(slot)) != 0;
}

std::string SlotName(uint16_t queue, int slot) {
  std::string name;
  for (uint16_t i = 0; i < kNameLength; ++i)
    name += char(PeekByte(queue, uint16_t(NameAt(slot) + i)));
  // The explicit length 2 keeps the 0 byte in the set, which a plain literal would lose.
  size_t end = name.find_last_not_of(std::string(" \0", 2));
  return name.substr(0, end == std::string::npos ? 0 : end + 1);
}

int SlotPort(uint16_t queue, int slot) {
  return PeekWord(queue, uint16_t(kSlotPorts + kSlotStep * slot));
}

void FillSlot(uint16_t queue, int slot, const std::string& name, int port) {
  std::string padded = name.substr(0, kNameLength);
  padded.resize(kNameLength, ' ');
  // Forty blanks would count as a taken slot, since SlotTaken tests the first byte against 0.
  if (name.empty()) padded[0] = '\0';
  for (uint16_t i = 0; i < kNameLength; ++i)
    PokeByte(queue, uint16_t(NameAt(slot) + i), uint8_t(padded[i]));
  PokeWord(queue, uint16_t(kSlotPorts + kSlotStep * slot), uint16_t(port));
}

void FreeSlot(uint16_t queue, int slot) {
  // The rest of the name and the port word stay. TakeUpJob relies on this: it reads the name
  // before freeing the slot, but the port after.
  PokeByte(queue, NameAt(slot), 0);
}

}  // namespace prqueue
