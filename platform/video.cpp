#include "platform/video.h"

#include "platform/memory.h"

namespace pc::video {
uint16_t Segment() { return 0xB800; }
uint8_t* Page() { return mem::Ptr(mem::Linear(Segment(), 0), kPageBytes); }
Cursor GetCursor() { return {}; }
void Int10(Regs&) {}
void Reset() {}
}  // namespace pc::video
