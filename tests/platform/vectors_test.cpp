// The interrupt vectors: their values after power-on, and that freed memory keeps no handler.
#include <gtest/gtest.h>

#include "platform/mcb.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/vectors.h"

namespace {

using pc::vec::FarAddress;

TEST(Vectors, AFreshMachineHasTheBiosAndDosHandlers) {
  pc::BootForTest();
  EXPECT_EQ(pc::vec::Get(pc::vec::kTimerTick), (FarAddress{0xF000, 0xFEA5}));
  EXPECT_EQ(pc::vec::Get(0x1C), (FarAddress{0xF000, 0xFF53}));
  EXPECT_EQ(pc::vec::Get(pc::vec::kDosIdle).segment, 0x0060);
  EXPECT_EQ(pc::vec::Get(0x60), FarAddress{});
  // The table is the first kilobyte of memory, offset word before segment word.
  pc::vec::Set(0x60, {0x1234, 0x5678});
  EXPECT_EQ(pc::mem::PeekDword(0, 0x60 * 4), 0x12345678u);
}

// The DOS handlers lie 4 bytes apart in the DOS area, from 0060:0280 on; the next interrupt
// after them has no handler.
TEST(Vectors, TheDosInterruptsLeadIntoTheDosArea) {
  pc::BootForTest();
  for (int i = 0x20; i <= 0x2F; ++i)
    EXPECT_EQ(pc::vec::Get(uint8_t(i)), (FarAddress{0x0060, uint16_t(0x0280 + 4 * (i - 0x20))}))
        << std::hex << i;
  EXPECT_EQ(pc::vec::Get(0x1F), FarAddress{});
  EXPECT_EQ(pc::vec::Get(0x30), FarAddress{});
}

// A handler inside a block that is freed would lead into memory the next program is given;
// one just outside the block still leads where it did.
TEST(Vectors, FreeingABlockGivesTheHandlersInsideItBackToTheirFirstValues) {
  pc::BootForTest();
  const FarAddress timer = pc::vec::Get(pc::vec::kTimerTick);
  const uint16_t block = pc::mcb::Allocate(0x40);
  ASSERT_NE(block, 0);
  ASSERT_NE(pc::mcb::Allocate(0x40), 0);  // the next block, so that the first byte after is used
  const struct {
    const char* where;
    FarAddress handler;
    bool inside;
  } cases[] = {
      {"the first byte", {block, 0}, true},
      {"the first byte by another name", {uint16_t(block - 0x10), 0x0100}, true},
      {"the last byte", {uint16_t(block + 0x3F), 0x000F}, true},
      {"the last byte by another name", {uint16_t(block + 0x30), 0x00FF}, true},
      {"the last byte of its header", {uint16_t(block - 1), 0x000F}, false},
      {"the first byte after it", {uint16_t(block + 0x40), 0}, false},
      {"the first byte after it by another name", {uint16_t(block + 0x3F), 0x0010}, false},
  };
  uint8_t interrupt = 0x60;
  for (const auto& c : cases) pc::vec::Set(interrupt++, c.handler);
  pc::vec::Set(pc::vec::kTimerTick, {block, 0x0180});
  ASSERT_TRUE(pc::mcb::Free(block));
  EXPECT_EQ(pc::vec::Get(pc::vec::kTimerTick), timer);
  interrupt = 0x60;
  for (const auto& c : cases)
    EXPECT_EQ(pc::vec::Get(interrupt++), c.inside ? FarAddress{} : c.handler) << c.where;
}

}  // namespace
