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

// A handler inside a block that is freed would lead into memory the next program is given.
TEST(Vectors, FreeingABlockGivesItsHandlersBackToTheirFirstValues) {
  pc::BootForTest();
  const FarAddress timer = pc::vec::Get(pc::vec::kTimerTick);
  uint16_t block = pc::mcb::Allocate(0x40), other = pc::mcb::Allocate(0x40);
  ASSERT_NE(block, 0);
  ASSERT_NE(other, 0);
  pc::vec::Set(pc::vec::kTimerTick, {block, 0x0180});
  pc::vec::Set(0x60, {uint16_t(block + 0x3F), 0x000F});  // the block's last byte
  pc::vec::Set(0x61, {other, 0});
  pc::vec::Set(0x62, {uint16_t(block - 0x10), 0x0100});  // the same byte by another name
  ASSERT_TRUE(pc::mcb::Free(block));
  EXPECT_EQ(pc::vec::Get(pc::vec::kTimerTick), timer);
  EXPECT_EQ(pc::vec::Get(0x60), FarAddress{});
  EXPECT_EQ(pc::vec::Get(0x62), FarAddress{});
  EXPECT_EQ(pc::vec::Get(0x61), (FarAddress{other, 0}));
}

}  // namespace
