// DOS names typed by the user: whatever the bytes, a name maps inside its drive or not at all,
// and the operations on it fail cleanly.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

std::string Drive() {
  static const std::string root = [] {
    auto dir = std::filesystem::temp_directory_path() / "qvt-fuzz-dos";
    std::filesystem::create_directories(dir / "SUB");
    return std::filesystem::canonical(dir).string();
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool booted = [] {
    pc::BootForTest();
    pc::Machine().drives['C'].host = Drive();
    pc::dos::Reset();
    pc::SetErrorHandler(pc::IgnoreErrors);
    return true;
  }();
  (void)booted;
  std::string name(reinterpret_cast<const char*>(data), size);
  if (auto host = pc::dos::HostPath(name)) {
    if (host->compare(0, Drive().size(), Drive()) != 0) __builtin_trap();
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
