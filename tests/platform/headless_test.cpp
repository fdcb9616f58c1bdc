// The test backend: the key script, its pauses and what a program leaves on the screen.
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

namespace {

using namespace pc;

TEST(Headless, ScriptIsReadThroughTheKeyboard) {
  BootForTest();
  Headless& h = UseHeadless();
  h.Type("Ab\r").Key(keys::F(1)).Key(keys::Alt('i')).Key(0x4800);
  std::vector<uint16_t> words;
  for (int i = 0; i < 6; ++i) words.push_back(kbd::ReadKey());
  EXPECT_EQ(words, (std::vector<uint16_t>{0x1E41, 0x3062, 0x1C0D, 0x3B00, 0x1700, 0x4800}));
  EXPECT_TRUE(h.ScriptDone());
  EXPECT_THROW(kbd::ReadKey(), ScriptExhausted);
  EXPECT_EQ(clock::Serial(), 0);  // no pause: no time passed
  EXPECT_GE(h.Presents(), 1);     // a read that waits shows the screen first
}

TEST(Headless, ScriptedShiftStateReachesTheHook) {
  BootForTest();
  Headless& h = UseHeadless();
  int trapped = 0;
  kbd::SetKeyHook([&](const kbd::KeyEvent& k) { return k == keys::kCtrlAltDel && ++trapped; });
  h.Type("x").Key(keys::kCtrlAltDel).Type("y");
  EXPECT_EQ(kbd::ReadKey(), 0x2D78);
  EXPECT_EQ(kbd::ReadKey(), 0x1579);
  EXPECT_EQ(trapped, 1);
}

TEST(Headless, PauseHoldsBackTheNextKey) {
  BootForTest();
  Headless& h = UseHeadless();
  h.Type("a").Pause(360).Type("b").Pause(20).Pause(5).Type("c");
  EXPECT_EQ(kbd::ReadKey(), 0x1E61);

  // A polling loop sees nothing until the pause is over, one tick at a time.
  int polls = 0;
  while (kbd::PeekKey() < 0) {
    kbd::IdleUntilEvent(1);
    ++polls;
  }
  EXPECT_EQ(clock::Serial(), 360);
  EXPECT_EQ(polls, 360);
  EXPECT_EQ(kbd::ReadKey(), 0x3062);

  // Pauses in a row add up; a waiting read jumps straight to the key.
  EXPECT_EQ(kbd::ReadKey(), 0x2E63);
  EXPECT_EQ(clock::Serial(), 385);
}

TEST(Headless, PauseCountsFromWhenThePreviousKeyWasTaken) {
  BootForTest();
  Headless& h = UseHeadless();
  h.Pause(10).Type("a").Pause(10).Type("b");
  // The program is away (a timed wait) past the first key's time.
  CurrentBackend().Wait(4, false);
  EXPECT_EQ(clock::Serial(), 4);
  EXPECT_EQ(kbd::PeekKey(), -1);
  CurrentBackend().Wait(100, false);  // returns as soon as the key is in
  EXPECT_EQ(clock::Serial(), 10);
  EXPECT_EQ(kbd::ReadKey(), 0x1E61);
  CurrentBackend().Wait(15, false);
  EXPECT_EQ(kbd::PeekKey(), -1);
  EXPECT_EQ(kbd::ReadKey(), 0x3062);
  EXPECT_EQ(clock::Serial(), 20);

  // A pause added after the script ran dry counts from then.
  CurrentBackend().Wait(50, false);
  h.Pause(3).Type("c");
  EXPECT_EQ(kbd::ReadKey(), 0x2E63);
  EXPECT_EQ(clock::Serial(), 53);

  // Pauses in a row keep their own timeline even when the program looks in late.
  h.Pause(10).Pause(10).Type("d");
  clock::Advance(15);
  EXPECT_EQ(kbd::PeekKey(), -1);
  EXPECT_EQ(kbd::ReadKey(), 0x2064);
  EXPECT_EQ(clock::Serial(), 73);
}

TEST(Headless, UsedUpScriptEndsAWaitForAKeyButNotATimedWait) {
  BootForTest();
  Headless& h = UseHeadless();
  CurrentBackend().Wait(30, false);
  EXPECT_EQ(clock::Serial(), 30);

  // A trailing pause still passes before the script counts as used up.
  h.Pause(40);
  EXPECT_THROW(
      {
        while (kbd::PeekKey() < 0) kbd::IdleUntilEvent(1);
      },
      ScriptExhausted);
  EXPECT_EQ(clock::Serial(), 70);
  EXPECT_THROW(kbd::ReadKey(), ScriptExhausted);
}

TEST(Headless, LongTextWaitsForRoomInTheBuffer) {
  BootForTest();
  Headless& h = UseHeadless();
  const std::string text = "The quick brown fox jumps over the lazy dog, 40 keys.";
  h.Type(text);
  std::string read;
  for (size_t i = 0; i < text.size(); ++i) read += char(kbd::ReadKey() & 0xFF);
  EXPECT_EQ(read, text);
  EXPECT_EQ(h.Bells(), 0);
}

}  // namespace
