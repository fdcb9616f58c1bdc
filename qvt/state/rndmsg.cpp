// RNDMSG: the idle tip to show, drawn from the program's pseudo-random source.
#include "qvt/state/rndmsg.h"

#include <algorithm>
#include <cstdlib>

namespace qvt {

namespace {

// A 24-bit linear congruential sequence; its multiplier and odd increment give it the full
// period of 2^24 numbers.
constexpr uint32_t kMask = 0xFFFFFF;
uint32_t g_state = 0x50000;

}  // namespace

double RandomFraction() {
  g_state = (g_state * 0xFD43FDu + 0xC39EC3u) & kMask;
  return double(g_state) / double(kMask + 1);
}

void SeedRandom(uint32_t seed) {
  g_state = seed & kMask;
}

int16_t RNDMSG(int16_t help_flag) {
  // The flag is 0 or -1; anything larger still picks a tip rather than a message past 27.
  int low = std::min(std::abs(int(help_flag)) + 23, 27);
  return int16_t(low + int(RandomFraction() * (28 - low)));
}

}  // namespace qvt
