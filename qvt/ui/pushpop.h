// A small stack of 16-bit integers on which screens park values they must put back later.
#pragma once

#include <cstdint>

namespace qvt {

constexpr int kStackSlots = 50;

void PUSHVAL(int16_t value);
void POPVAL(int16_t& variable);
void ResetStack();

}  // namespace qvt
