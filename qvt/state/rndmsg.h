// Idle tips: the message the keyboard wait shows while nothing is typed, and the program's
// pseudo-random source it draws them from.
#pragma once

#include <cstdint>

namespace qvt {

// A message number chosen uniformly from |help flag| + 23 to 27: tips 23-27 normally, 24-27
// while the help viewer runs (help flag -1).
int16_t RNDMSG(int16_t help_flag);

// The program's pseudo-random source: the next number of its sequence as a fraction in [0, 1).
double RandomFraction();
// Starts the sequence afresh from seed (the same seed gives the same numbers).
void SeedRandom(uint32_t seed);

}  // namespace qvt
