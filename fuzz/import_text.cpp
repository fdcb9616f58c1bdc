// Text files to import: whatever the bytes, the import ends with message 44 exactly when no
// line begins with ".@", else with 11, or 55 (characters written in another form) only when
// the text is taken as UTF-8. After 44 it leaves no file, and otherwise
// a label file that opens with at most 300 labels of at most 10 lines, each where its index
// entry says, under a key without double quotes. No scratch file is ever left.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/strings.h"
#include "fuzz/fuzz_drive.h"
#include "platform/charset.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "qvt/app/reset.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"

namespace {

// Whether the import takes the text as UTF-8 and converts it: more of its bytes beyond ASCII
// are well-formed characters than not (the inputs are far too short to hold the 300 labels
// after which it stops looking).
bool ConvertedText(const std::string& text) {
  const pc::charset::Utf8Census census = pc::charset::CountUtf8(text);
  return census.characters > census.stray_bytes;
}

// Whether a line of the text begins with ".@", the first one also after the byte-order mark
// of a converted text.
bool HasLabelLine(const std::string& text) {
  const std::string marked = "\xEF\xBB\xBF.@";
  if (ConvertedText(text) && text.compare(0, marked.size(), marked) == 0) return true;
  for (size_t at = text.find(".@"); at != std::string::npos; at = text.find(".@", at + 1))
    if (at == 0 || text[at - 1] == '\r' || text[at - 1] == '\n') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = [] {
    const fs::path root = fuzz::DriveC("import_text", "T");
    pc::SetErrorHandler([](int16_t) { return pc::ErrorAction::Resume; });
    pc::UseHeadless();
    return root / "T";
  }();
  qvt::ForgetSlots();
  pc::dos::Reset();
  pc::dos::ChangeDir("C:\\T");
  for (const char* name : {"F.LBL", "F.IDX"}) fs::remove(dir / name);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(dir / "IN.TXT", std::ios::binary) << text;
  qvt::ResetState();
  qvt::VersionTag = ".LAB114";
  qvt::LabelDir = "C:\\T\\";
  qvt::LabelName = "F";

  const int16_t message = qvt::ImportLabels("C:\\T\\IN.TXT");
  if (message != 11 && message != 44 && message != 55) __builtin_trap();
  if (message == 55 && !ConvertedText(text)) __builtin_trap();
  if ((message == 44) == HasLabelLine(text)) __builtin_trap();
  if (fs::exists(dir / "$-KURO-$.$$$") || fs::exists(dir / "$-KURO-$.$IX")) __builtin_trap();
  if (message == 44) {
    if (fs::exists(dir / "F.LBL") || fs::exists(dir / "F.IDX")) __builtin_trap();
    return 0;
  }
  std::string filespec = "C:\\T\\F";
  if (qvt::CheckLabelFile(filespec, qvt::kOpenLabelFile) != 0 || !qvt::LoadIndex())
    __builtin_trap();
  if (qvt::RecordCount < 1 || qvt::RecordCount > qvt::kMaxRecords) __builtin_trap();
  for (int16_t n = 1; n <= qvt::RecordCount; ++n) {
    const std::string header = qvt::ReadRecordHeader(qvt::IndexAddresses[size_t(n)]);
    if (header.size() != 13 || header.compare(0, 3, ".@A") != 0) __builtin_trap();
    if (console::ParseNumber(header.substr(3, 2)) > 10) __builtin_trap();
    if (qvt::IndexKeys[size_t(n)].find('"') != std::string::npos) __builtin_trap();
  }
  qvt::CloseAllSlots();
  return 0;
}
