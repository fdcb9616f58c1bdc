#include "platform/keyboard.h"

namespace pc::kbd {
KeyHook SetKeyHook(KeyHook) { return {}; }
void Press(const KeyEvent&) {}
uint16_t ReadKey() { return 0; }
int32_t PeekKey() { return -1; }
uint8_t ShiftFlags() { return 0; }
void IdleUntilEvent() {}
void Reset() {}
}  // namespace pc::kbd
