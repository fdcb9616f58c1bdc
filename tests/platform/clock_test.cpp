#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/memory.h"
#include "platform/pc.h"

namespace {

using pc::clock::kTicksPerDay;

uint32_t Counter() {
  return pc::mem::PeekDword(0x40, 0x6C);
}
uint8_t MidnightFlag() {
  return pc::mem::PeekByte(0x40, 0x70);
}

TEST(Clock, MidnightFlagIsRaisedWhenTheCounterWraps) {
  pc::BootForTest();
  pc::clock::SetTicks(kTicksPerDay - 1);
  EXPECT_EQ(Counter(), kTicksPerDay - 1);
  EXPECT_EQ(MidnightFlag(), 0);
  pc::clock::Advance(2);
  EXPECT_EQ(Counter(), 1u);
  EXPECT_EQ(MidnightFlag(), 1);
}

TEST(Clock, ANewMachineHasNoMidnightBehindIt) {
  pc::BootForTest();
  pc::clock::SetTicks(kTicksPerDay - 1);
  pc::clock::Advance(2);
  ASSERT_EQ(MidnightFlag(), 1);

  pc::BootForTest();
  EXPECT_EQ(MidnightFlag(), 0);
  pc::clock::Advance(5);
  EXPECT_EQ(Counter(), 5u);
  EXPECT_EQ(MidnightFlag(), 0);
}

TEST(Clock, SettingTheTimeBackIsNoMidnight) {
  pc::BootForTest();
  pc::clock::SetTicks(kTicksPerDay - 1);
  pc::clock::Advance(2);
  ASSERT_EQ(MidnightFlag(), 1);
  pc::mem::PokeByte(0x40, 0x70, 0);  // the flag has been seen

  pc::clock::SetTicks(100);
  EXPECT_EQ(Counter(), 100u);
  EXPECT_EQ(MidnightFlag(), 0);
  pc::clock::SetTicks(kTicksPerDay - 1);
  pc::clock::Advance(1);
  EXPECT_EQ(Counter(), 0u);
  EXPECT_EQ(MidnightFlag(), 1);
}

}  // namespace
