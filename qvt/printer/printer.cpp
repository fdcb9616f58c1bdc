// PRINTER: the port's time-out, its state and the print queue's, the printer state on row 25.
#include "qvt/printer/printer.h"

#include "console/machine.h"
#include "console/screen.h"
#include "platform/memory.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {
bool g_saved = false;
uint8_t g_saved_count = 0;
int16_t g_shown_state = -1;  // what ShowPrinterState wrote last; -1 nothing yet

// Where the queue's status byte sits in its shared block.
constexpr uint16_t kQueueStatusOffset = 6;
constexpr int16_t kNotReady = 3;

// The text of a state of CheckPrinter: 134 not ready, 135 ready through the queue, 133 ready.
const std::string& StateText(int16_t state) {
  return UiText[size_t(state != 0 ? 134 : QueueSegment != 0 ? 135 : 133)];
}
}  // namespace

int16_t SetPrinterTimeout(int16_t port, int16_t value) {
  int16_t i = int16_t(port - 1);
  if (i < 0 || i > 3 || value < -1 || value == 0 || value > 255) return -1;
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

int16_t QueueFlag(int16_t bit) {
  if (bit < 0 || bit > 7) return 0;
  int16_t status = console::PeekByte(uint16_t(QueueSegment), kQueueStatusOffset);
  return (status >> bit) & 1 ? -1 : 0;
}

int16_t CheckPrinter() {
  // With the queue in use the printer belongs to the queue: only its word counts.
  if (QueueSegment != 0) return QueueFlag(0) ? kNotReady : 0;
  return console::PrinterStatus(PrinterPort) == ReadyStatus ? 0 : kNotReady;
}

void ShowPrinterState(int16_t colour) {
  // The keyboard wait calls this on every poll: writing only on a change keeps row 25 still.
  int16_t state = CheckPrinter();
  if (state == g_shown_state) return;
  g_shown_state = state;
  console::PutText(StateText(state), 25, 43, colour);
}

std::string PrinterStateText() {
  std::string text = StateText(CheckPrinter());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void ForgetPrinterState() {
  g_shown_state = -1;
}

}  // namespace qvt
