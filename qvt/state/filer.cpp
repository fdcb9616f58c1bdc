// The file slots 1-6: opening, reading and writing line by line, closing; refused writes reported.
#include "qvt/state/filer.h"

#include <array>

namespace qvt {

namespace {

struct Slot {
  pc::dos::Handle handle = -1;
  int16_t mode = 0;
  uint32_t generation = 0;
};

// Slots 0-7; 0 and 7 are never used, which keeps the numbers those of the program.
std::array<Slot, 8> g_slots;

Slot* At(int16_t slot) {
  return slot >= 0 && slot < int16_t(g_slots.size()) ? &g_slots[size_t(slot)] : nullptr;
}

pc::dos::Mode DosMode(int16_t mode) {
  switch (mode) {
    case kModeRead:
      return pc::dos::Mode::Input;
    case kModeWrite:
      return pc::dos::Mode::Output;
    case kModeAppend:
      return pc::dos::Mode::Append;
    default:
      return pc::dos::Mode::Random;  // records and bytes: read and write anywhere
  }
}

}  // namespace

void FileOpen(int16_t slot, int16_t mode, const std::string& name, int16_t buffer_size) {
  Slot* s = At(slot);
  if (!s || (s->mode == mode && s->handle >= 0)) return;
  FileClose(slot);
  s->handle = pc::dos::Open(name, DosMode(mode));
  if (s->handle >= 0) s->mode = mode;
  // A file written through from its start gathers its lines in the slot's buffer.
  if (s->handle >= 0 && mode == kModeWrite) pc::dos::GatherWrites(s->handle, buffer_size);
  ++s->generation;
}

void FileClose(int16_t slot) {
  Slot* s = At(slot);
  if (!s || s->handle < 0) return;
  pc::dos::Close(s->handle);
  s->handle = -1;
  s->mode = 0;
}

int16_t FileMode(int16_t slot) {
  Slot* s = At(slot);
  return s ? s->mode : 0;
}

pc::dos::Handle SlotHandle(int16_t slot) {
  Slot* s = At(slot);
  return s ? s->handle : -1;
}

bool WriteLine(int16_t slot, const std::string& text) {
  const pc::dos::Handle h = SlotHandle(slot);
  const std::string bytes = text + "\r\n";
  return h >= 0 && pc::dos::Write(h, bytes.data(), int32_t(bytes.size()));
}

uint32_t SlotGeneration(int16_t slot) {
  Slot* s = At(slot);
  return s ? s->generation : 0;
}

void ForgetSlots() {
  g_slots = {};
}

void CloseAllSlots() {
  for (int16_t slot = 0; slot < int16_t(g_slots.size()); ++slot) FileClose(slot);
}

RefusedWritesReported::RefusedWritesReported()
    : trap_([this](int16_t code) {
        if (code == pc::kErrDiskFull || code == pc::kErrPermissionDenied ||
            code == pc::kErrPathAccess)
          return pc::ErrorAction::Resume;
        if (trap_.previous) return trap_.previous(code);
        pc::ScopedErrorHandler none({});  // no handler before: the default answer
        return pc::RaiseError(code);
      }) {}

}  // namespace qvt
