// The memory-control-block chain in shared memory: allocating, resizing and freeing blocks.
#include "platform/mcb.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/mcb_chain.h"
#include "platform/memory.h"
#include "platform/vectors.h"

namespace pc::mcb {

namespace chain {

namespace {

struct Header {
  uint16_t segment;  // of the header; the block's data starts one paragraph later
  uint8_t type;
  uint16_t owner;
  uint16_t size;
};

uint32_t Top() {
  return mem::ConventionalEnd() / 16;
}

uint16_t FirstSegment() {
  return mem::PeekWord(kDosSegment, kListOfLists - 2);
}

Header Read(uint16_t segment) {
  return {segment, mem::PeekByte(segment, 0), mem::PeekWord(segment, 1), mem::PeekWord(segment, 3)};
}

void Write(const Header& h) {
  mem::PokeByte(h.segment, 0, h.type);
  mem::PokeWord(h.segment, 1, h.owner);
  mem::PokeWord(h.segment, 3, h.size);
}

void SetName(uint16_t segment, const uint8_t* name) {
  for (uint16_t i = 0; i < 8; ++i) mem::PokeByte(segment, 8 + i, name[i]);
}

void ClearData(uint32_t from_segment, uint32_t paragraphs) {
  if (paragraphs == 0) return;
  if (uint8_t* p = mem::Ptr(from_segment * 16, size_t(paragraphs) * 16)) {
    std::memset(p, 0, size_t(paragraphs) * 16);
  }
}

// The chain in order, or nothing when a header is damaged or the chain misses the top.
std::vector<Header> Blocks() {
  std::vector<Header> blocks;
  uint32_t segment = FirstSegment();
  while (segment >= kFirstBlock && segment < Top()) {
    Header h = Read(uint16_t(segment));
    if (h.type != 'M' && h.type != 'Z') break;
    blocks.push_back(h);
    segment += 1u + h.size;
    if (h.type == 'Z') return segment == Top() ? blocks : std::vector<Header>{};
  }
  return {};
}

// DOS keeps no two free blocks side by side: a freed block joins the free ones after it.
void MergeFree() {
  std::vector<Header> blocks = Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    Header& h = blocks[i];
    if (h.owner != 0) continue;
    while (i + 1 < blocks.size() && blocks[i + 1].owner == 0) {
      h.size = uint16_t(h.size + 1 + blocks[i + 1].size);
      h.type = blocks[i + 1].type;
      blocks.erase(blocks.begin() + long(i) + 1);
    }
    Write(h);
  }
}

// Cuts h down to paragraphs, leaving the rest as a free block behind it.
void Split(Header& h, uint16_t paragraphs) {
  if (h.size <= paragraphs) return;
  Write({uint16_t(h.segment + 1 + paragraphs), h.type, 0, uint16_t(h.size - paragraphs - 1)});
  h.type = 'M';
  h.size = paragraphs;
}

// The chain and the place in it of the allocated block whose data starts at data_segment.
bool FindAllocated(uint16_t data_segment, std::vector<Header>& blocks, size_t& index) {
  blocks = Blocks();
  for (index = 0; index < blocks.size(); ++index)
    if (blocks[index].segment + 1 == data_segment) return blocks[index].owner != 0;
  return false;
}

uint16_t ClaimFirstFit(uint16_t owner, uint16_t paragraphs, const uint8_t* name) {
  for (Header h : Blocks()) {
    if (h.owner != 0 || h.size < paragraphs) continue;
    Split(h, paragraphs);
    uint16_t data = uint16_t(h.segment + 1);
    h.owner = owner ? owner : data;
    Write(h);
    ClearData(data, paragraphs);
    SetName(h.segment, name);
    return data;
  }
  return 0;
}

}  // namespace

void Format() {
  mem::PokeWord(kDosSegment, kListOfLists - 2, kFirstBlock);
  Write({kFirstBlock, 'Z', 0, uint16_t(Top() - kFirstBlock - 1)});
  uint8_t blank[8] = {};
  SetName(kFirstBlock, blank);
}

bool IsSound() {
  return !Blocks().empty();
}

uint16_t Claim(uint16_t owner, uint16_t paragraphs) {
  // A block takes the name of the program that owns it.
  uint8_t name[8];
  for (uint16_t i = 0; i < 8; ++i) name[i] = mem::PeekByte(uint16_t(owner - 1), 8 + i);
  return ClaimFirstFit(owner, paragraphs, name);
}

uint16_t ClaimProgram(uint16_t paragraphs, const std::string& name) {
  uint8_t padded[8] = {};
  std::memcpy(padded, name.data(), std::min<size_t>(name.size(), 8));
  return ClaimFirstFit(0, paragraphs, padded);
}

bool Release(uint16_t segment) {
  std::vector<Header> blocks;
  size_t i;
  if (!FindAllocated(segment, blocks, i)) return false;
  blocks[i].owner = 0;
  Write(blocks[i]);
  vec::ForgetHandlersIn(segment, blocks[i].size);
  MergeFree();
  return true;
}

bool Change(uint16_t segment, uint16_t paragraphs) {
  std::vector<Header> blocks;
  size_t i;
  if (!FindAllocated(segment, blocks, i)) return false;
  Header h = blocks[i];
  if (paragraphs > h.size) {
    // Growing takes in the free block behind, when there is one and it is large enough.
    if (i + 1 == blocks.size() || blocks[i + 1].owner != 0) return false;
    const Header& next = blocks[i + 1];
    if (uint32_t(h.size) + 1 + next.size < paragraphs) return false;
    ClearData(uint32_t(segment) + h.size, uint32_t(paragraphs) - h.size);
    h.size = uint16_t(h.size + 1 + next.size);
    h.type = next.type;
  }
  Split(h, paragraphs);
  Write(h);
  MergeFree();
  return true;
}

void ReleaseOwnedBy(const std::function<bool(uint16_t owner)>& pick) {
  for (Header h : Blocks()) {
    if (h.owner == 0 || !pick(h.owner)) continue;
    h.owner = 0;
    Write(h);
    // A program that died with an interrupt taken over leaves no vector into free memory.
    vec::ForgetHandlersIn(uint16_t(h.segment + 1), h.size);
  }
  MergeFree();
}

uint16_t LargestFree() {
  uint16_t largest = 0;
  for (const Header& h : Blocks())
    if (h.owner == 0 && h.size > largest) largest = h.size;
  return largest;
}

}  // namespace chain

uint16_t Allocate(uint16_t paragraphs) {
  if (ProgramSegment() == 0) return 0;
  chain::Lock lock;
  return chain::Claim(ProgramSegment(), paragraphs);
}

bool Free(uint16_t segment) {
  chain::Lock lock;
  return chain::Release(segment);
}

bool Resize(uint16_t segment, uint16_t paragraphs) {
  chain::Lock lock;
  return chain::Change(segment, paragraphs);
}

uint16_t LargestFree() {
  chain::Lock lock;
  return chain::LargestFree();
}

void ListOfLists(uint16_t& segment, uint16_t& offset) {
  segment = chain::kDosSegment;
  offset = chain::kListOfLists;
}

}  // namespace pc::mcb
