// The PC speaker: timer channel 2 (ports 42h and 43h) sets the pitch, bits 0 and 1 of port 61h
// switch it on. Its notes are recorded for tests, and the terminal's bell stands in for the
// sound itself, once for each burst of notes.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::speaker {

struct Note {
  int frequency;  // Hz: 1193180 / the timer divisor, rounded
  int64_t start;  // clock::Serial() when it began
  int64_t ticks;  // how long it sounded; -1 while it still sounds
};

// Claims the ports, with the speaker off and no note played yet.
void Reset();

const std::vector<Note>& Notes();
void Clear();

}  // namespace pc::speaker
