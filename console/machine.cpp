// The keyboard, speaker, tick, memory, DOS, BIOS and printer-port primitives.
#include "console/machine.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mcb.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "platform/printer.h"

namespace console {

namespace {

constexpr uint16_t kBda = 0x40;

struct Note {
  int hz;
  int16_t ticks;
};

const std::vector<Note>& Effect(int16_t effect) {
  static const std::vector<Note> effects[10] = {
      {{100, 5}},
      {{200, 5}},
      {{400, 5}},
      {{800, 5}},
      {{1600, 5}},
      {{659, 1}, {523, 1}, {659, 1}, {523, 1}},
      {{300, 1},
       {350, 1},
       {400, 1},
       {450, 1},
       {500, 1},
       {550, 1},
       {600, 1},
       {650, 1},
       {700, 1},
       {750, 1}},
      {{1000, 1}, {1100, 1}, {1200, 1}, {1300, 1}, {1400, 1}, {1500, 1}, {1600, 1}, {1700, 1}},
      {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}},
      {{220, 1}, {330, 1}, {440, 1}, {660, 1}, {880, 1}, {1319, 1}, {1760, 1}},
  };
  return effects[effect - 1];
}

// Timer channel 2 drives the speaker at 1190000 / divisor Hz; bits 0 and 1 of port 61h gate
// the channel and connect it to the speaker.
void SpeakerTone(int hz) {
  uint16_t divisor = uint16_t(1190000 / hz);
  pc::OutPort(0x43, 0xB6);
  pc::OutPort(0x42, uint8_t(divisor));
  pc::OutPort(0x42, uint8_t(divisor >> 8));
  pc::OutPort(0x61, pc::InPort(0x61) | 0x03);
}

void SpeakerOff() {
  pc::OutPort(0x61, pc::InPort(0x61) & ~0x03);
}

bool MatchesAt(uint32_t lin, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (pc::mem::ReadLinear(lin + uint32_t(i)) != uint8_t(text[i])) return false;
  return true;
}

}  // namespace

void FlushKeyboard() {
  pc::kbd::Flush();
}

void NumLockOff() {
  pc::mem::PokeByte(kBda, 0x17, pc::mem::PeekByte(kBda, 0x17) & 0xDF);
}

void PlayEffect(int16_t effect) {
  WaitTicks(1);
  if (effect < 1 || effect > 10) return;
  for (const Note& note : Effect(effect)) {
    SpeakerTone(note.hz);
    WaitTicks(note.ticks);
  }
  SpeakerOff();
}

void WaitTicks(int16_t n) {
  if (n <= 0) return;
  pc::CurrentBackend().Present();
  uint8_t seen = pc::mem::PeekByte(kBda, 0x6C);
  while (n > 0) {
    pc::CurrentBackend().Wait(pc::clock::Serial() + 1, false);
    uint8_t now = pc::mem::PeekByte(kBda, 0x6C);
    if (now != seen) {
      seen = now;
      --n;
    }
  }
}

int32_t ReadTicks() {
  return int32_t(pc::mem::PeekDword(kBda, 0x6C));
}

uint16_t PeekWord(uint16_t seg, uint16_t off) {
  return pc::mem::PeekWord(seg, off);
}
int16_t PeekByte(uint16_t seg, uint16_t off) {
  return pc::mem::PeekByte(seg, off);
}

int16_t CompareMemory(uint16_t seg1, uint16_t off1, uint16_t seg2, uint16_t off2, uint16_t count) {
  uint32_t a = pc::mem::Linear(seg1, off1), b = pc::mem::Linear(seg2, off2);
  for (uint32_t i = 0; i < count; ++i)
    if (pc::mem::ReadLinear(a + i) != pc::mem::ReadLinear(b + i)) return 0;
  return -1;
}

void MemSearch(uint16_t& seg, uint16_t& off, const std::string& text, int32_t length) {
  const uint16_t start_seg = seg, start_off = off;
  const uint32_t start = pc::mem::Linear(seg, off);
  seg = off = 0;
  if (text.empty()) return;
  // The whole match lies inside the length bytes searched; past the end of the address space
  // there is nothing more to find.
  int64_t span = std::min<int64_t>(length, pc::mem::kSize);
  for (int64_t i = 0; i + int64_t(text.size()) <= span; ++i) {
    if (!MatchesAt(start + uint32_t(i), text)) continue;
    // The offset runs on from where the search began; each 64 KB it passes moves the segment.
    uint32_t at = start_off + uint32_t(i);
    seg = uint16_t(start_seg + (at >> 16) * 0x1000);
    off = uint16_t(at);
    return;
  }
}

void DosListOfLists(uint16_t& seg, uint16_t& off) {
  pc::mcb::ListOfLists(seg, off);
}

int16_t DosVersion() {
  return int16_t(pc::DosVersion());
}

std::string ProgramPath() {
  return pc::DosVersion() >= 300 ? pc::ProgramPath() : "";
}

void EquipmentCounts(int16_t& floppies, int16_t& printers, int16_t& serial) {
  uint16_t equipment = pc::mem::PeekWord(kBda, 0x10);
  floppies = int16_t(((equipment >> 6) & 3) + 1);
  printers = int16_t((equipment >> 14) & 3);
  serial = int16_t((equipment >> 9) & 7);
}

int16_t PrinterStatus(int16_t port) {
  return pc::printer::Status(port - 1);
}

int16_t PrinterProbe(int16_t port) {
  for (uint8_t probe : {uint8_t(' '), uint8_t('\b')}) {
    // Busy and acknowledge only say the printer is still taking the byte; what counts is
    // selected, no error, no time-out and paper present.
    uint8_t status = uint8_t((pc::printer::PrintChar(port - 1, probe) | 0x80) & ~0x40);
    if (status != pc::printer::kReady) return 0;
  }
  return -1;
}

}  // namespace console
