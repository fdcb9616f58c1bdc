// Language files: whatever the bytes, the reader ends, raises "input past end" at most once,
// and leaves its slot closed, under a handler that lets every error pass.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_drive.h"
#include "platform/errors.h"
#include "qvt/app/reset.h"
#include "qvt/state/filer.h"
#include "qvt/state/language.h"
#include "qvt/state/state.h"

namespace {

int g_past_end = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool booted = [] {
    fuzz::DriveC("language", "QVT");
    pc::SetErrorHandler([](int16_t code) {
      if (code == pc::kErrInputPastEnd) ++g_past_end;
      return pc::ErrorAction::Resume;
    });
    return true;
  }();
  (void)booted;
  std::ofstream(fuzz::DriveC("language", "QVT") / "QVT" / "QVT44.DIC", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  qvt::ResetState();
  qvt::VersionText = "1.14 16 APR 93";
  g_past_end = 0;
  qvt::ReadLanguageFile("C:\\QVT\\QVT44.DIC");
  if (g_past_end > 1 || qvt::FileMode(qvt::kSlotConfig) != 0) __builtin_trap();
  return 0;
}
