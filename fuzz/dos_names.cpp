// DOS names typed by the user: whatever the bytes, a name maps inside its drive or not at all,
// and the operations on it fail cleanly.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_drive.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = [] {
    std::string dir = fuzz::DriveC("dos", "SUB").string();
    pc::SetErrorHandler(pc::IgnoreErrors);
    return dir;
  }();
  std::string name(reinterpret_cast<const char*>(data), size);
  if (auto host = pc::dos::HostPath(name)) {
    bool inside = host->compare(0, root.size(), root) == 0 &&
                  (host->size() == root.size() || (*host)[root.size()] == '/');
    if (!inside) __builtin_trap();
  }
  pc::dos::GetAttributes(name);
  pc::dos::FindState state;
  pc::dos::FindEntry entry;
  if (pc::dos::FindFirst(name, 0x37, state, entry))
    while (pc::dos::FindNext(state, entry)) {
    }
  pc::dos::Handle h = pc::dos::Open(name, pc::dos::Mode::Input);
  if (h >= 0) pc::dos::Close(h);
  return 0;
}
