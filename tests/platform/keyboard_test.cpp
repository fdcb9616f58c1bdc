// The BIOS keyboard: the type-ahead buffer in the BIOS data area, the shift flags, the hook.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/headless.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace {

using namespace pc;
using kbd::KeyEvent;

constexpr uint16_t kBda = 0x40, kFlags = 0x17, kHead = 0x1A, kTail = 0x1C, kStart = 0x1E;

uint16_t Head() {
  return mem::PeekWord(kBda, kHead);
}
uint16_t Tail() {
  return mem::PeekWord(kBda, kTail);
}

// The word of the n-th key pressed: distinct for every n.
KeyEvent NthKey(int n) {
  return {uint16_t(0x1E00 + 0x41 + n)};
}

std::vector<uint16_t> ReadAll() {
  std::vector<uint16_t> words;
  while (kbd::PeekKey() >= 0) words.push_back(kbd::ReadKey());
  return words;
}

TEST(Keyboard, KeysLiveInTheBiosDataArea) {
  BootForTest();
  EXPECT_EQ(Head(), kStart);
  EXPECT_EQ(Tail(), kStart);
  kbd::Press({0x1E61});
  kbd::Press({0x4800});
  EXPECT_EQ(mem::PeekWord(kBda, 0x1E), 0x1E61);
  EXPECT_EQ(mem::PeekWord(kBda, 0x20), 0x4800);
  EXPECT_EQ(Tail(), 0x22);
  EXPECT_EQ(kbd::PeekKey(), 0x1E61);
  EXPECT_EQ(Head(), kStart);  // peeking takes nothing
  EXPECT_EQ(kbd::ReadKey(), 0x1E61);
  EXPECT_EQ(Head(), 0x20);

  // A word a program stores into the buffer itself is read like a typed one.
  mem::PokeWord(kBda, 0x22, 0x011B);
  mem::PokeWord(kBda, kTail, 0x24);
  EXPECT_EQ(ReadAll(), (std::vector<uint16_t>{0x4800, 0x011B}));
}

// Clicks waiting in the buffer each keep their own cell, also where the buffer wraps; a key
// between them changes nothing.
TEST(Keyboard, EveryClickReadHasItsOwnCell) {
  BootForTest();
  for (int i = 0; i < 14; ++i) kbd::Press({0x1E61});
  for (int i = 0; i < 14; ++i) kbd::ReadKey();
  kbd::Press({kbd::kClickWord, 0, 3, 10});
  kbd::Press({0x1E61});
  kbd::Press({kbd::kClickWord, 0, 25, 80});
  kbd::Press({kbd::kClickWord, 0, 7, 1});
  const std::pair<int, int> cells[] = {{3, 10}, {3, 10}, {25, 80}, {7, 1}};
  for (const auto& [row, col] : cells) {
    kbd::ReadKey();
    EXPECT_EQ(kbd::LastClick().row, row);
    EXPECT_EQ(kbd::LastClick().col, col);
  }
}

TEST(Keyboard, FifteenKeysFitAndTheSixteenthBeeps) {
  BootForTest();
  Headless& h = UseHeadless();
  for (int i = 0; i < 16; ++i) kbd::Press(NthKey(i));
  EXPECT_EQ(h.Bells(), 1);
  EXPECT_TRUE(kbd::BufferFull());
  EXPECT_EQ(Tail(), kStart + 30);
  std::vector<uint16_t> expected;
  for (int i = 0; i < 15; ++i) expected.push_back(NthKey(i).word);
  EXPECT_EQ(ReadAll(), expected);
  EXPECT_EQ(kbd::PeekKey(), -1);
}

TEST(Keyboard, PointersWrapFromTheEndOfTheBuffer) {
  BootForTest();
  Headless& h = UseHeadless();
  for (int i = 0; i < 10; ++i) kbd::Press(NthKey(i));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(kbd::ReadKey(), NthKey(i).word);
  // Head and tail at 0032h: 15 more keys fit, running over 003Eh back to 001Eh.
  for (int i = 10; i < 26; ++i) kbd::Press(NthKey(i));
  EXPECT_EQ(h.Bells(), 1);
  EXPECT_EQ(Tail(), 0x30);
  std::vector<uint16_t> expected;
  for (int i = 10; i < 25; ++i) expected.push_back(NthKey(i).word);
  EXPECT_EQ(ReadAll(), expected);
  EXPECT_EQ(Head(), 0x30);
}

TEST(Keyboard, StoringTheStartIntoHeadAndTailEmptiesTheBuffer) {
  BootForTest();
  for (int i = 0; i < 5; ++i) kbd::Press(NthKey(i));
  kbd::ReadKey();
  // What FlushKeyboard does, straight into the BIOS data area.
  mem::PokeWord(kBda, kHead, kStart);
  mem::PokeWord(kBda, kTail, kStart);
  EXPECT_EQ(kbd::PeekKey(), -1);
  kbd::Press({0x1C0D});
  EXPECT_EQ(mem::PeekWord(kBda, kStart), 0x1C0D);
  EXPECT_EQ(ReadAll(), (std::vector<uint16_t>{0x1C0D}));
}

TEST(Keyboard, ShiftFlagsFollowTheKeyAndKeepTheLocks) {
  BootForTest();
  mem::PokeByte(kBda, kFlags, kbd::kNumLock);
  kbd::Press({0x1E00, kbd::kAlt});
  EXPECT_EQ(kbd::ShiftFlags(), kbd::kNumLock | kbd::kAlt);
  kbd::Press({0x1C0A, kbd::kCtrl});
  EXPECT_EQ(kbd::ShiftFlags(), kbd::kNumLock | kbd::kCtrl);
  kbd::Press({0x1E61});
  EXPECT_EQ(kbd::ShiftFlags(), kbd::kNumLock);
  // What NumLockOff does.
  mem::PokeByte(kBda, kFlags, mem::PeekByte(kBda, kFlags) & 0xDF);
  EXPECT_EQ(kbd::ShiftFlags(), 0);
}

TEST(Keyboard, HookSeesEveryKeyFirstAndMaySwallowIt) {
  BootForTest();
  std::vector<KeyEvent> seen;
  std::vector<uint8_t> flags_seen;
  // Ctrl+Alt+Del never reaches the buffer.
  kbd::SetKeyHook([&](const KeyEvent& k) {
    seen.push_back(k);
    flags_seen.push_back(kbd::ShiftFlags());
    return k.shift == (kbd::kCtrl | kbd::kAlt) && k.word >> 8 == 0x53;
  });
  kbd::Press({0x5300, kbd::kCtrl | kbd::kAlt});
  kbd::Press({0x5300});
  EXPECT_EQ(seen, (std::vector<KeyEvent>{{0x5300, kbd::kCtrl | kbd::kAlt}, {0x5300}}));
  EXPECT_EQ(flags_seen, (std::vector<uint8_t>{kbd::kCtrl | kbd::kAlt, 0}));
  EXPECT_EQ(ReadAll(), (std::vector<uint16_t>{0x5300}));

  // A swallowed key takes no slot: a full buffer still rings for the next one only.
  Headless& h = UseHeadless();
  for (int i = 0; i < 15; ++i) kbd::Press(NthKey(i));
  kbd::Press({0x5300, kbd::kCtrl | kbd::kAlt});
  EXPECT_EQ(h.Bells(), 0);

  kbd::Reset();
  kbd::Press({0x5300, kbd::kCtrl | kbd::kAlt});
  EXPECT_EQ(ReadAll(), (std::vector<uint16_t>{0x5300}));  // the reset took the hook away
}

TEST(Keyboard, CtrlEnterTrapDisarmsItselfOnFiring) {
  BootForTest();
  // The trap keeps its state in the closure, which is gone once the trap disarms itself.
  auto hits = std::make_shared<int>(0);
  auto arm = [hits] {
    kbd::SetKeyHook([hits](const KeyEvent& k) {
      if (k.shift != kbd::kCtrl || k.word >> 8 != 0x1C) return false;
      kbd::SetKeyHook(nullptr);
      ++*hits;
      return true;
    });
  };
  arm();
  kbd::Press({0x1C0D});
  EXPECT_EQ(*hits, 0);
  kbd::Press({0x1C0A, kbd::kCtrl});
  EXPECT_EQ(*hits, 1);
  // Disarmed: the next Ctrl+Enter goes into the buffer as character 10.
  kbd::Press({0x1C0A, kbd::kCtrl});
  EXPECT_EQ(*hits, 1);
  EXPECT_EQ(ReadAll(), (std::vector<uint16_t>{0x1C0D, 0x1C0A}));

  EXPECT_FALSE(kbd::SetKeyHook(nullptr));
  arm();
  EXPECT_TRUE(kbd::SetKeyHook(nullptr));  // hands back the hook it replaces
}

}  // namespace
