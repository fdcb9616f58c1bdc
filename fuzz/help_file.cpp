// Help files: whatever the bytes and the help index, the viewer turns its pages and closes
// with the help file's slot closed, and HELPGEN writes a manual that ends with the footer of
// its last page.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_drive.h"
#include "helpgen/manual.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "qvt/app/reset.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "qvt/ui/helphdlr.h"

namespace {

// The first bytes are the topic's page list, the rest the help file.
constexpr size_t kListBytes = 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path drive = [] {
    const std::filesystem::path dir = fuzz::DriveC("help", "QVT");
    pc::SetErrorHandler([](int16_t) { return pc::ErrorAction::Resume; });
    return dir;
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(size, kListBytes);
  std::ofstream(drive / "QVT" / "QVT44.HLP", std::ios::binary) << bytes.substr(split);

  qvt::ResetState();
  qvt::HelpFileName = "C:\\QVT\\QVT44.HLP";
  qvt::HelpIndex[1] = {"111", bytes.substr(0, split)};
  qvt::HelpContext = 111;
  pc::Headless& script = pc::UseHeadless();
  // A tick apart: the viewer empties the keyboard after a key that turns no page.
  for (auto key : {pc::keys::kPgDn, pc::keys::kPgDn, pc::keys::kEnd, pc::keys::kPgUp,
                   pc::keys::kHome, pc::keys::kPgUp, pc::keys::kEsc})
    script.Pause(1).Key(key);
  try {
    qvt::HELPHDLR();
  } catch (const pc::ScriptExhausted&) {
    __builtin_trap();  // the viewer waited for a key after Esc
  }
  if (qvt::FileMode(qvt::kSlotHelp) != 0 || qvt::HelpActive != 0) __builtin_trap();

  helpgen::ConvertHelpFile("C:\\QVT\\QVT44.HLP", "C:\\QVT\\MANUAL.TXT", [](int32_t) {});
  std::ifstream in(drive / "QVT" / "MANUAL.TXT", std::ios::binary);
  const std::string manual((std::istreambuf_iterator<char>(in)), {});
  // Lines with their CR LF, the last one a footer.
  if (manual.size() < 2 || manual.compare(manual.size() - 2, 2, "\r\n") != 0) __builtin_trap();
  const size_t last = manual.rfind("\r\n", manual.size() - 3);
  const std::string footer = manual.substr(last == std::string::npos ? 0 : last + 2);
  const std::string lead = std::string(35, ' ') + "Page ";
  if (footer.compare(0, lead.size(), lead) != 0 || footer.size() < lead.size() + 4 ||
      footer.find_first_not_of("0123456789", lead.size()) != footer.size() - 3 ||
      footer.compare(footer.size() - 3, 3, "\f\r\n") != 0)
    __builtin_trap();
  return 0;
}
