// The PC speaker on timer channel 2 and port 61h: notes recorded, the terminal bell as its sound.
#include "platform/speaker.h"

#include <cmath>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/ports.h"

namespace pc::speaker {

namespace {

constexpr uint16_t kCounter2 = 0x42, kTimerControl = 0x43, kSystemControl = 0x61;
constexpr double kTimerHz = 1193180.0;

std::vector<Note> g_notes;
uint8_t g_system_control = 0;  // the last byte written to port 61h
uint8_t g_access = 3;          // how channel 2 takes its count: 1 low, 2 high, 3 low then high
bool g_high_next = false;      // with access 3: the next byte is the high one
uint8_t g_low = 0;             // with access 3: the low byte, waiting for the high one
uint16_t g_count = 0;
bool g_programmed = false;  // a count has been loaded since Reset
bool g_sounding = false;
int64_t g_silent_since = -1;  // when the last note ended; -1 before the first

int FrequencyOf(uint16_t count) {
  return int(std::lround(kTimerHz / (count ? count : 65536)));
}

void StartNote() {
  g_notes.push_back({FrequencyOf(g_count), clock::Serial(), -1});
  g_sounding = true;
}

void EndNote() {
  g_notes.back().ticks = clock::Serial() - g_notes.back().start;
  g_sounding = false;
  g_silent_since = clock::Serial();
}

// Sounds when both gate bits are set and the timer has a count to divide by.
void Update() {
  bool on = (g_system_control & 3) == 3 && g_programmed;
  if (on == g_sounding) return;
  if (!on) return EndNote();
  // The terminal has one sound only: a bell for a burst of notes, not one for every note.
  bool burst = g_silent_since < 0 || clock::Serial() - g_silent_since >= 1;
  StartNote();
  if (burst && Machine().sound_bell) CurrentBackend().Bell();
}

void LoadCount(uint16_t count) {
  bool changed = FrequencyOf(count) != FrequencyOf(g_count);
  g_count = count;
  g_programmed = true;
  if (g_sounding && changed) {
    EndNote();
    StartNote();
  }
  Update();
}

void WriteCounter(uint8_t byte) {
  if (g_access == 1) return LoadCount(byte);
  if (g_access == 2) return LoadCount(uint16_t(byte << 8));
  g_high_next = !g_high_next;
  if (g_high_next) {
    g_low = byte;
    return;
  }
  LoadCount(uint16_t(g_low | byte << 8));
}

void WriteControl(uint8_t word) {
  // Only channel 2 reaches the speaker; access 0 latches the count, which changes nothing.
  if (word >> 6 != 2 || ((word >> 4) & 3) == 0) return;
  g_access = (word >> 4) & 3;
  g_high_next = false;
}

void WriteSystemControl(uint8_t value) {
  g_system_control = value;
  Update();
}

}  // namespace

void Reset() {
  g_notes.clear();
  g_system_control = 0;
  g_access = 3;
  g_high_next = false;
  g_low = 0;
  g_count = 0;
  g_programmed = false;
  g_sounding = false;
  g_silent_since = -1;
  ClaimPort(kCounter2, nullptr, WriteCounter);
  ClaimPort(kTimerControl, nullptr, WriteControl);
  ClaimPort(
      kSystemControl, [] { return g_system_control; }, WriteSystemControl);
}

const std::vector<Note>& Notes() {
  return g_notes;
}

void Clear() {
  // A note that still sounds stays, so that its end can be recorded.
  if (g_sounding) {
    g_notes.erase(g_notes.begin(), g_notes.end() - 1);
  } else {
    g_notes.clear();
  }
}

}  // namespace pc::speaker
