// The identification record, the taken-over interrupts and the search along the memory chain.
#include "prqueue/resident.h"

#include <string>

#include "common/queueblock.h"
#include "platform/mcb.h"
#include "platform/memory.h"
#include "platform/vectors.h"

namespace prqueue {

namespace {

// Marks a program block as the resident copy, finds that mark from a later run and undoes the
// takeover. PlaceResident writes the earlier vectors and the record into the block; FindResident
// walks the DOS memory chain until a block holds the record. The PSP segment it returns is enough
// for RemoveResident and QueueBlockOf, as everything lies at fixed offsets from it.
constexpr uint16_t kIdRecord = 0x0103;
constexpr uint16_t kSavedHandlers = 0x0118;  // a far address (offset, segment) per interrupt
constexpr uint16_t kDataParagraph = 0x20;

constexpr struct {
  uint8_t interrupt;
  uint16_t handler;  // offset in the program's code
} kTakenOver[] = {{pc::vec::kTimerTick, 0x0180}, {pc::vec::kDosIdle, 0x01A0}};

std::string InvertedId() {
  std::string id(common::ResidentId);
  // A plain copy of ResidentId in memory therefore does not match the record: an 'A' (65) would be
  // stored as 190.
  for (size_t i = 0; i < 2; ++i) id[i] = char(255 - uint8_t(id[i]));
  return id;
}

bool HoldsRecord(uint16_t psp) {
  const std::string id = InvertedId();
  for (size_t i = 0; i < id.size(); ++i)
    if (pc::mem::PeekByte(psp, uint16_t(kIdRecord + i)) != uint8_t(id[i])) return false;
  return true;
}

bool AllStillLeadHere(uint16_t psp) {
  for (const auto& t : kTakenOver)
    if (!(pc::vec::Get(t.interrupt) == pc::vec::FarAddress{psp, t.handler})) return false;
  return true;
}

}  // namespace

uint16_t DataSegment(uint16_t psp) {
  return uint16_t(psp + kDataParagraph);
}

uint16_t QueueBlockOf(uint16_t psp) {
  return pc::mem::PeekWord(psp, uint16_t(kIdRecord + common::kQueueSegmentBehindId));
}

void PlaceResident(uint16_t psp) {
  for (size_t i = 0; i < std::size(kTakenOver); ++i) {
    const uint16_t saved = uint16_t(kSavedHandlers + 4 * i);
    // Read before Set replaces it. The second address is kept at 0x011C, its segment at 0x011E. A
    // second call for the same psp would save the copy's own handlers as the earlier ones.
    pc::vec::FarAddress before = pc::vec::Get(kTakenOver[i].interrupt);
    pc::mem::PokeWord(psp, saved, before.offset);
    pc::mem::PokeWord(psp, uint16_t(saved + 2), before.segment);
    pc::vec::Set(kTakenOver[i].interrupt, {psp, kTakenOver[i].handler});
  }
  pc::mem::PokeWord(psp, uint16_t(kIdRecord + common::kQueueSegmentBehindId), DataSegment(psp));
  const std::string id = InvertedId();
  for (size_t i = 0; i < id.size(); ++i)
    pc::mem::PokeByte(psp, uint16_t(kIdRecord + i), uint8_t(id[i]));
}

uint16_t FindResident() {
  uint16_t lol_segment, lol_offset;
  pc::mcb::ListOfLists(lol_segment, lol_offset);
  uint32_t block = pc::mem::PeekWord(lol_segment, uint16_t(lol_offset - 2));
  const uint32_t top = pc::mem::ConventionalEnd() / 16;
  while (block < top) {
    const uint8_t type = pc::mem::PeekByte(uint16_t(block), 0);
    const uint16_t owner = pc::mem::PeekWord(uint16_t(block), 1);
    const uint16_t size = pc::mem::PeekWord(uint16_t(block), 3);
    if (type != 'M' && type != 'Z') break;
    const uint16_t psp = uint16_t(block + 1);
    // A program's block is owned by the PSP at its own start, unlike its environment; 0x20
    // paragraphs (512 bytes) ensure that the record lies inside.
    if (owner == psp && psp != pc::mcb::ProgramSegment() && size >= kDataParagraph &&
        HoldsRecord(psp))
      return psp;
    if (type == 'Z') break;
    // The 32-bit sum cannot wrap: 0x9000 with size 0xFFFF gives 0x19000 and ends the loop, where
    // 16 bits would stay at 0x9000 forever.
    block += 1u + size;
  }
  return 0;
}

bool RemoveResident(uint16_t psp) {
  if (!AllStillLeadHere(psp)) return false;
  for (size_t i = 0; i < std::size(kTakenOver); ++i) {
    const uint16_t saved = uint16_t(kSavedHandlers + 4 * i);
    // The vectors go back before the block is freed, or an interrupt would jump into freed memory.
    // FarAddress takes the segment first, the saved pair holds the offset first.
    pc::vec::Set(kTakenOver[i].interrupt,
                 {pc::mem::PeekWord(psp, uint16_t(saved + 2)), pc::mem::PeekWord(psp, saved)});
  }
  return pc::mcb::Free(psp);
}

}  // namespace prqueue
