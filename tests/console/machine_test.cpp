// The console's keyboard, tick, memory and machine primitives.
#include "console/machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "platform/printer.h"

namespace {

// A key word has the scan code in its high byte and the character in its low byte: 1E61h is the
// key A giving 61h, "a".
TEST(Machine, FlushKeyboardEmptiesTheTypeAheadBuffer) {
  pc::BootForTest();
  pc::kbd::Press({0x1E61});
  pc::kbd::Press({0x3062});
  ASSERT_NE(pc::kbd::PeekKey(), -1);
  console::FlushKeyboard();
  // Words 40:1A and 40:1C are the BIOS's head and tail of the key buffer. Equal pointers mean an
  // empty buffer; the flush also puts both back at its start, 1Eh.
  EXPECT_EQ(pc::mem::PeekWord(0x40, 0x1A), 0x1E);
  EXPECT_EQ(pc::mem::PeekWord(0x40, 0x1C), 0x1E);
  EXPECT_EQ(pc::kbd::PeekKey(), -1);
}

// Byte 40:17 holds the BIOS shift flags, with Num Lock in bit 5: FFh without 20h is DFh. The
// second call shows that the bit is cleared, not toggled.
TEST(Machine, NumLockOffClearsOnlyTheNumLockBit) {
  pc::BootForTest();
  pc::mem::PokeByte(0x40, 0x17, 0xFF);
  console::NumLockOff();
  EXPECT_EQ(pc::mem::PeekByte(0x40, 0x17), 0xDF);
  console::NumLockOff();
  EXPECT_EQ(pc::mem::PeekByte(0x40, 0x17), 0xDF);
}

// Waits that end before the tick does (a key came in, a signal) must not count as ticks.
struct RestlessBackend final : pc::Backend {
  int waits = 0;
  void Present() override {}
  void Pump() override {}
  // Odd calls return with no time gone by, even ones move the clock to the time asked for. One
  // tick therefore takes two waits, and five ticks take ten.
  void Wait(int64_t until, bool) override {
    if (++waits % 2 == 0) pc::clock::Advance(until - pc::clock::Serial());
  }
  void Shutdown(const std::string&) override {}
};

TEST(Machine, WaitTicksCountsChangesOfTheTickCounter) {
  // Zero and negative counts must return at once, without a single wait.
  for (int16_t n : {int16_t(-3), int16_t(0), int16_t(1), int16_t(5)}) {
    SCOPED_TRACE(n);
    pc::BootForTest();
    auto backend = std::make_unique<RestlessBackend>();
    // Taken before the unique_ptr is moved away, so that the count of waits can still be read.
    RestlessBackend* restless = backend.get();
    pc::SetBackend(std::move(backend));
    console::WaitTicks(n);
    EXPECT_EQ(pc::clock::Serial(), n > 0 ? n : 0);
    EXPECT_EQ(restless->waits, n > 0 ? 2 * n : 0);
    pc::SetBackend(nullptr);
  }
}

// Starting two ticks before midnight, four ticks take the BIOS counter through the last tick of
// the day, 0 and 1 to 2. The serial clock does not wrap and shows the 4 ticks that passed.
// Comparing the counter with a target above its daily limit would never end.
TEST(Machine, WaitTicksCarriesOnOverMidnight) {
  pc::BootForTest();
  pc::clock::SetTicks(pc::clock::kTicksPerDay - 2);
  console::WaitTicks(4);
  EXPECT_EQ(pc::clock::Serial(), 4);
  EXPECT_EQ(console::ReadTicks(), 2);
}

TEST(Machine, ReadTicksIsTheBiosCounter) {
  pc::BootForTest();
  // The value needs more than 16 bits, so a result cut to the low word would fail here.
  pc::clock::SetTicks(0x0F1234);
  EXPECT_EQ(console::ReadTicks(), 0x0F1234);
  pc::clock::Advance(3);
  EXPECT_EQ(console::ReadTicks(), 0x0F1237);
}

// What the speaker ports saw: each tone as its divisor and the tick it started at.
struct Speaker {
  struct Tone {
    uint16_t divisor;
    int64_t at;
  };
  std::vector<Tone> tones;
  std::vector<uint8_t> timer_modes;
  uint8_t gate = 0x30;
  int latch_bytes = 0;
  uint16_t divisor = 0;
  bool sounding() const { return (gate & 3) == 3; }

  // The claimed ports keep a pointer to this object, so it has to stay in place for as long as
  // they are used.
  void Attach() {
    // A mode byte on port 43h starts a new divisor: the next byte on 42h is taken as its low half.
    pc::ClaimPort(0x43, nullptr, [this](uint8_t v) {
      timer_modes.push_back(v);
      latch_bytes = 0;
    });
    pc::ClaimPort(0x42, nullptr, [this](uint8_t v) {
      // The low byte comes first. For 659 Hz the divisor is 1190000 / 659 = 1805 = 70Dh, sent as
      // 0Dh and then 07h.
      divisor = latch_bytes++ == 0 ? v : uint16_t(divisor | v << 8);
    });
    pc::ClaimPort(
        0x61, [this] { return gate; },
        [this](uint8_t v) {
          gate = v;
          // The speaker sounds when both low bits of port 61h are set. Each write that leaves them
          // set is recorded as a tone, so the number of tones also shows that the gate is opened
          // once a note.
          if (sounding()) tones.push_back({divisor, pc::clock::Serial()});
        });
  }
};

TEST(Machine, PlayEffectSixPlaysItsFourNotesAfterOneTick) {
  pc::BootForTest();
  Speaker speaker;
  speaker.Attach();
  console::PlayEffect(6);
  ASSERT_EQ(speaker.tones.size(), 4u);
  // Integer division drops the fraction, as the divisors sent to the timer must: 1805 and 2275.
  const uint16_t e = 1190000 / 659, c = 1190000 / 523;
  const uint16_t divisors[] = {e, c, e, c};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(speaker.tones[size_t(i)].divisor, divisors[i]) << i;
    // One tick of silence comes first, then each note lasts one tick: they start at 1, 2, 3 and 4,
    // and the sound ends at 5.
    EXPECT_EQ(speaker.tones[size_t(i)].at, 1 + i) << i;
  }
  // B6h sets timer channel 2 to a square wave with the divisor sent low byte first; it is written
  // anew for each note.
  EXPECT_EQ(speaker.timer_modes, std::vector<uint8_t>(4, 0xB6));
  EXPECT_FALSE(speaker.sounding());
  EXPECT_EQ(speaker.gate, 0x30);  // the other bits of port 61h stay
  EXPECT_EQ(pc::clock::Serial(), 5);
}

// Effects 1, 3 and 5 hold one note for five ticks, 1 + 5 = 6 in all; 7 to 10 give each note one
// tick, so ten notes take 11. A number outside the known effects is silent but still costs the
// first tick.
TEST(Machine, PlayEffectLengths) {
  struct Case {
    int16_t effect;
    size_t notes;
    int first_hz, last_hz;
    int64_t ticks;  // including the tick before the first note
  };
  const Case cases[] = {
      {0, 0, 0, 0, 1},      {11, 0, 0, 0, 1},      {-1, 0, 0, 0, 1},      {1, 1, 100, 100, 6},
      {3, 1, 400, 400, 6},  {5, 1, 1600, 1600, 6}, {7, 10, 300, 750, 11}, {8, 8, 1000, 1700, 9},
      {9, 6, 200, 6400, 7}, {10, 7, 220, 1760, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    pc::BootForTest();
    Speaker speaker;
    speaker.Attach();
    console::PlayEffect(c.effect);
    EXPECT_EQ(pc::clock::Serial(), c.ticks);
    ASSERT_EQ(speaker.tones.size(), c.notes);
    if (c.notes == 0) {
      EXPECT_TRUE(speaker.timer_modes.empty());
      // The checks below use front() and back(), which an empty list does not have.
      continue;
    }
    EXPECT_EQ(speaker.tones.front().divisor, 1190000 / c.first_hz);
    EXPECT_EQ(speaker.tones.back().divisor, 1190000 / c.last_hz);
    EXPECT_FALSE(speaker.sounding());
  }
}

TEST(Machine, PeekAndCompareMemory) {
  pc::BootForTest();
  pc::mem::PokeWord(0x2000, 0xFFFF, 0xBEEF);  // the word straddles the segment's end
  EXPECT_EQ(console::PeekWord(0x2000, 0xFFFF), 0xBEEF);
  EXPECT_EQ(console::PeekByte(0x2000, 0xFFFF), 0xEF);
  // The high byte lies at linear address 30000h, the start of the next segment; it does not wrap
  // round to 2000:0000.
  EXPECT_EQ(console::PeekByte(0x3000, 0x0000), 0xBE);

  const std::string text = "IDENTITY";
  for (size_t i = 0; i < text.size(); ++i) {
    pc::mem::PokeByte(0x1000, uint16_t(i), uint8_t(text[i]));
    pc::mem::PokeByte(0x1800, uint16_t(0x10 + i), uint8_t(text[i]));
  }
  EXPECT_EQ(console::CompareMemory(0x1000, 0, 0x1800, 0x10, 8), -1);
  // 1801h * 16 + 0 = 18010h, which is also 1800h * 16 + 10h.
  EXPECT_EQ(console::CompareMemory(0x1000, 0, 0x1801, 0x00, 8), -1);  // the same address
  pc::mem::PokeByte(0x1000, 8, '!');
  // The ninth byte is the first that differs, so the length alone decides between a match and
  // none.
  EXPECT_EQ(console::CompareMemory(0x1000, 0, 0x1800, 0x10, 9), 0);
  EXPECT_EQ(console::CompareMemory(0x1000, 1, 0x1800, 0x10, 1), 0);
  // The bytes at these addresses differ, but comparing none of them counts as equal.
  EXPECT_EQ(console::CompareMemory(0x1000, 1, 0x1800, 0x10, 0), -1);
}

// Writes by linear address, so a text can lie across a segment boundary.
void PokeText(uint32_t linear, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    pc::mem::WriteLinear(linear + uint32_t(i), uint8_t(text[i]));
}

TEST(Machine, MemSearchCrossesSegmentBoundaries) {
  struct Case {
    const char* name;
    uint32_t placed;  // linear address of the text, 0 for nowhere
    uint16_t seg, off;
    int32_t length;
    uint16_t found_seg, found_off;
  };
  // Each boundary passed adds 1000h to the segment and keeps the offset counted from the same
  // base. From 1234:0008, a text at 48000h is 35CC0h past 12340h: three times 10000h and 5CC0h,
  // hence 4234:5CC0. The whole text has to lie within the length, so four characters are found in
  // 4 bytes but not in 3.
  const Case cases[] = {
      {"in the first segment", 0x10100, 0x1000, 0x0000, 0x20000, 0x1000, 0x0100},
      {"past one boundary", 0x20002, 0x1000, 0xFFF0, 0x20000, 0x2000, 0x0002},
      {"past three boundaries", 0x48000, 0x1234, 0x0008, 0x50000, 0x4234, 0x5CC0},
      {"across a boundary", 0x1FFFE, 0x1000, 0x8000, 0x10000, 0x1000, 0xFFFE},
      {"at the very start", 0x30000, 0x3000, 0x0000, 4, 0x3000, 0x0000},
      {"reaching past the length", 0x30000, 0x3000, 0x0000, 3, 0, 0},
      {"before the start", 0x30000, 0x3000, 0x0001, 0x1000, 0, 0},
      {"nowhere", 0, 0x1000, 0x0000, 0x40000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::BootForTest();
    if (c.placed) PokeText(c.placed, "QVTQ");
    // The address goes in and comes back in the same two variables; 0:0 means not found.
    uint16_t seg = c.seg, off = c.off;
    console::MemSearch(seg, off, "QVTQ", c.length);
    EXPECT_EQ(seg, c.found_seg);
    EXPECT_EQ(off, c.found_off);
  }
}

// An empty text would match anywhere, so it is settled as not found instead of matching at the
// start.
TEST(Machine, MemSearchFindsNothingForAnEmptyText) {
  pc::BootForTest();
  uint16_t seg = 0x1000, off = 0x10;
  console::MemSearch(seg, off, "", 100);
  EXPECT_EQ(seg, 0);
  EXPECT_EQ(off, 0);
}

TEST(Machine, DosListOfListsLeadsToTheFirstMemoryBlock) {
  pc::BootForTest();
  uint16_t seg = 0, off = 0;
  console::DosListOfLists(seg, off);
  // DOS keeps the segment of its first memory block in the word just before the list. The cast
  // keeps the offset within 16 bits.
  uint16_t first_block = console::PeekWord(seg, uint16_t(off - 2));
  // A block begins with "M" when others follow it and with "Z" when it is the last.
  int16_t type = console::PeekByte(first_block, 0);
  EXPECT_TRUE(type == 'M' || type == 'Z') << type;
}

TEST(Machine, DosVersionAndProgramPathFromTheProfile) {
  struct Case {
    int version;
    const char* path;
  };
  // The version is the major number times 100 plus the minor one, so 622 is 6.22. DOS leaves the
  // program's path behind the environment from 3.0 on, so at 2.31 there is none to return.
  const Case cases[] = {{622, "C:\\QVT\\TEST.EXE"}, {300, "C:\\QVT\\TEST.EXE"}, {231, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    pc::BootForTest();
    pc::Machine().dos_version = c.version;
    EXPECT_EQ(console::DosVersion(), c.version);
    EXPECT_EQ(console::ProgramPath(), c.path);
  }
}

TEST(Machine, EquipmentCountsFromTheEquipmentWord) {
  struct Case {
    int floppies, printers, serial;
    int16_t floppies_out;
  };
  // No floppy at all still reads as one: the count field says "one more than this".
  const Case cases[] = {{1, 2, 1, 1}, {2, 0, 0, 2}, {4, 3, 7, 4}, {0, 1, 2, 1}};
  // The third case fills the fields to their limits: two bits hold floppies less one, two bits the
  // printers and three bits the serial ports.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floppies);
    pc::BootForTest();
    pc::Machine().floppies = c.floppies;
    pc::Machine().printers = c.printers;
    pc::Machine().serial = c.serial;
    // The counts were changed after the boot, so the equipment word at 40:10 has to be worked out
    // and stored again.
    pc::mem::PokeWord(0x40, 0x10, pc::EquipmentWord(pc::Machine()));
    int16_t floppies = -1, printers = -1, serial = -1;
    console::EquipmentCounts(floppies, printers, serial);
    EXPECT_EQ(floppies, c.floppies_out);
    EXPECT_EQ(printers, c.printers);
    EXPECT_EQ(serial, c.serial);
  }
}

// The console counts printers from 1 and the platform from 0, so printer 1 is lpt[0] and Sim(0).
void BootWithSimulatedPrinter() {
  pc::BootForTest();
  pc::Machine().lpt[0].target = "sim";
  pc::printer::Reset();
}

TEST(Machine, PrinterProbeSendsABlankAndABackspaceToAReadyPrinter) {
  BootWithSimulatedPrinter();
  EXPECT_EQ(console::PrinterStatus(1), pc::printer::kReady);
  EXPECT_EQ(console::PrinterProbe(1), -1);
  // The backspace takes the print position back over the blank, so the probe leaves no mark on the
  // paper.
  EXPECT_EQ(pc::printer::Sim(0).received, " \b");
}

TEST(Machine, PrinterProbeFailsOnAPrinterThatIsNotReady) {
  BootWithSimulatedPrinter();
  pc::printer::Sim(0).offline = true;
  EXPECT_NE(console::PrinterStatus(1), pc::printer::kReady);
  EXPECT_EQ(console::PrinterProbe(1), 0);

  // Paper runs out after the blank: the backspace is refused.
  BootWithSimulatedPrinter();
  // The status is good when the probe begins; the printer takes one character and then has no
  // paper. The probe must therefore look at the result of its second character too.
  pc::printer::Sim(0).paper_out_after = 1;
  EXPECT_EQ(console::PrinterProbe(1), 0);
  EXPECT_EQ(pc::printer::Sim(0).received.substr(0, 1), " ");
}

}  // namespace
