/*
 * Pokes a printer port's time-out byte in the BIOS data area, keeping the count found first for a
 * later restore.
 */
#include "qvt/printing/printer.h"

#include "platform/memory.h"

namespace qvt {

namespace {
bool g_saved = false;
uint8_t g_saved_count = 0;
}  // namespace

int16_t SetPrinterTimeout(int16_t port, int16_t value) {
  int16_t i = int16_t(port - 1);
  if (i < 0 || i > 3 || value < -1 || value == 0 || value > 255) return -1;
  // Ports 1 to 4 map to bytes 0x78 to 0x7B.
  uint16_t offset = uint16_t(0x78 + i);
  if (!g_saved) {
    g_saved_count = pc::mem::PeekByte(0x40, offset);
    g_saved = true;
  }
  pc::mem::PokeByte(0x40, offset, value == -1 ? g_saved_count : uint8_t(value));
  return 0;
}

void ForgetSavedTimeout() {
  g_saved = false;
}

}  // namespace qvt
