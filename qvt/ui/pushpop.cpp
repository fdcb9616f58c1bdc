// PUSHVAL and POPVAL: the small stack of 16-bit values screens park and take back.
#include "qvt/ui/pushpop.h"

#include <array>

#include "platform/errors.h"

namespace qvt {

namespace {
std::array<int16_t, kStackSlots + 1> g_slots;  // slot 0 unused: count is the top's slot
int g_count = 0;
}  // namespace

// Pushing onto a full stack or popping an empty one is a fault of the caller: it is reported
// as an index outside the list rather than written past the stack.
void PUSHVAL(int16_t value) {
  if (g_count >= kStackSlots) {
    pc::RaiseError(pc::kErrSubscript);
    return;
  }
  g_slots[size_t(++g_count)] = value;
}

void POPVAL(int16_t& variable) {
  if (g_count <= 0) {
    pc::RaiseError(pc::kErrSubscript);
    return;
  }
  variable = g_slots[size_t(g_count--)];
}

void ResetStack() {
  g_count = 0;
}

}  // namespace qvt
