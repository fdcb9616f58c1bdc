// The interrupt vector table and its values after power-on.
#include "platform/vectors.h"

#include "platform/memory.h"

namespace pc::vec {

namespace {

constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint16_t kDosSegment = 0x0060;
constexpr uint16_t kDosHandlers = 0x0280;  // DOS's entry points in its area, 4 bytes apart

// The ROM addresses of the BIOS handlers, as the IBM BIOS has them.
constexpr struct {
  uint8_t interrupt;
  uint16_t offset;
} kBiosHandlers[] = {{0x08, 0xFEA5}, {0x09, 0xE987}, {0x10, 0xF065}, {0x11, 0xF84D}, {0x12, 0xF841},
                     {0x13, 0xEC59}, {0x14, 0xE739}, {0x15, 0xF859}, {0x16, 0xE82E}, {0x17, 0xEFD2},
                     {0x19, 0xE6F2}, {0x1A, 0xFE6E}, {0x1C, 0xFF53}};

FarAddress PowerOn(uint8_t interrupt) {
  for (const auto& h : kBiosHandlers)
    if (h.interrupt == interrupt) return {kBiosSegment, h.offset};
  if (interrupt >= 0x20 && interrupt <= 0x2F)
    return {kDosSegment, uint16_t(kDosHandlers + 4 * (interrupt - 0x20))};
  return {};
}

}  // namespace

FarAddress Get(uint8_t interrupt) {
  uint16_t at = uint16_t(interrupt * 4);
  return {mem::PeekWord(0, uint16_t(at + 2)), mem::PeekWord(0, at)};
}

void Set(uint8_t interrupt, FarAddress handler) {
  uint16_t at = uint16_t(interrupt * 4);
  mem::PokeWord(0, at, handler.offset);
  mem::PokeWord(0, uint16_t(at + 2), handler.segment);
}

void Format() {
  for (int i = 0; i < 256; ++i) Set(uint8_t(i), PowerOn(uint8_t(i)));
}

void ForgetHandlersIn(uint16_t segment, uint16_t paragraphs) {
  const uint32_t first = mem::Linear(segment, 0), end = first + uint32_t(paragraphs) * 16;
  for (int i = 0; i < 256; ++i) {
    FarAddress h = Get(uint8_t(i));
    uint32_t at = mem::Linear(h.segment, h.offset);
    if (at >= first && at < end) Set(uint8_t(i), PowerOn(uint8_t(i)));
  }
}

}  // namespace pc::vec
