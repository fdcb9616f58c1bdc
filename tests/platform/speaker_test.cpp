// The PC speaker: timer channel 2 and port 61h, notes and bells.
#include "platform/speaker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/ports.h"

namespace {

using pc::speaker::Notes;

struct BellCounter final : pc::Backend {
  explicit BellCounter(int& bells) : bells(bells) {}
  void Present() override {}
  void Pump() override {}
  void Wait(int64_t, bool) override {}
  void Bell() override { ++bells; }
  void Shutdown(const std::string&) override {}
  int& bells;
};

class Speaker : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::BootForTest();
    pc::SetBackend(std::make_unique<BellCounter>(bells_));
    pc::speaker::Reset();
  }
  void TearDown() override { pc::SetBackend(nullptr); }

  static void Tone(uint16_t divisor) {
    pc::OutPort(0x43, 0xB6);
    pc::OutPort(0x42, uint8_t(divisor));
    pc::OutPort(0x42, uint8_t(divisor >> 8));
  }
  static void On() { pc::OutPort(0x61, pc::InPort(0x61) | 3); }
  static void Off() { pc::OutPort(0x61, pc::InPort(0x61) & ~3); }

  int bells_ = 0;
};

// The notes as "frequency@start+ticks", one after the other.
std::string Played() {
  std::string text;
  for (const pc::speaker::Note& n : Notes())
    text += (text.empty() ? "" : " ") + std::to_string(n.frequency) + "@" +
            std::to_string(n.start) + "+" + std::to_string(n.ticks);
  return text;
}

TEST_F(Speaker, NotesFollowThePortsAndTheClock) {
  pc::clock::Advance(10);
  Tone(1193);
  On();
  EXPECT_EQ(Played(), "1000@10+-1");
  pc::clock::Advance(2);
  Tone(2386);  // a new pitch while it sounds: the next note, without a gap
  pc::clock::Advance(3);
  Tone(2386);  // the same pitch again goes on with the same note
  pc::clock::Advance(1);
  Off();
  EXPECT_EQ(Played(), "1000@10+2 500@12+4");
  EXPECT_EQ(bells_, 1);
}

TEST_F(Speaker, PortSixtyOneReadsBackWhatWasWritten) {
  EXPECT_EQ(pc::InPort(0x61), 0);
  pc::OutPort(0x61, 0x4C);
  EXPECT_EQ(pc::InPort(0x61), 0x4C);
  Tone(1193);
  pc::OutPort(0x61, 0x01);  // the gate alone, with the speaker's data bit off: silence
  EXPECT_TRUE(Notes().empty());
}

TEST_F(Speaker, EveryWayOfLoadingTheCountSetsThePitch) {
  struct Case {
    uint8_t control;
    std::vector<uint8_t> bytes;
    int frequency;
  } cases[] = {
      {0xB6, {0xA9, 0x04}, 1000},  // low then high byte
      {0x96, {0x40}, 18643},       // low byte only
      {0xA6, {0x02}, 2330},        // high byte only
      {0xB6, {0x00, 0x00}, 18},    // 0 counts as 65536
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    pc::speaker::Reset();
    On();
    EXPECT_TRUE(Notes().empty());  // no count loaded yet: nothing sounds
    pc::OutPort(0x43, c.control);
    for (uint8_t b : c.bytes) pc::OutPort(0x42, b);
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes()[0].frequency, c.frequency);
    Off();
  }
}

TEST_F(Speaker, OtherTimerCommandsDoNotBreakALoadingCount) {
  pc::OutPort(0x43, 0xB6);
  pc::OutPort(0x42, 0xA9);
  pc::OutPort(0x43, 0x36);  // channel 0, the clock tick, programmed in between
  pc::OutPort(0x43, 0x80);  // channel 2 latched
  pc::OutPort(0x42, 0x04);
  On();
  EXPECT_EQ(Played(), "1000@0+-1");
}

TEST_F(Speaker, BellRingsOncePerBurstOfNotes) {
  struct Case {
    const char* what;
    int64_t silence;  // ticks between two effects
    bool sound_on;
    int bells;
  } cases[] = {
      {"effects a tick apart are two bursts", 1, true, 2},
      {"switched straight back on is one burst", 0, true, 1},
      {"sound = off", 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::speaker::Reset();
    pc::Machine().sound_bell = c.sound_on;
    bells_ = 0;
    for (int effect = 0; effect < 2; ++effect) {
      for (uint16_t divisor : {1193, 2386, 4772}) {
        Tone(divisor);
        On();
        pc::clock::Advance(1);
      }
      Off();
      pc::clock::Advance(c.silence);
    }
    EXPECT_EQ(Notes().size(), 6u);
    EXPECT_EQ(bells_, c.bells);
  }
}

TEST_F(Speaker, ClearKeepsTheNoteThatStillSounds) {
  Tone(1193);
  On();
  pc::clock::Advance(2);
  Tone(2386);
  pc::speaker::Clear();
  pc::clock::Advance(3);
  Off();
  EXPECT_EQ(Played(), "500@2+3");
  pc::speaker::Clear();
  EXPECT_TRUE(Notes().empty());
}

}  // namespace
