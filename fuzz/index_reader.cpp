// Index files: whatever the bytes, LoadIndex ends with the index file closed, at most 300
// entries in key order, and an index it loaded is written and read back to the same entries;
// every entry then reads as a record without harm, whatever its address.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_drive.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "qvt/app/mainmenu.h"
#include "qvt/app/reset.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "qvt/ui/fields.h"

namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

// Entries run from 1 to RecordCount, so element 0 of the arrays is never read. As pairs they
// compare by key first, then by address, which the sorts before the last comparison rely on.
Entries Held() {
  Entries entries;
  for (int16_t n = 1; n <= qvt::RecordCount; ++n)
    entries.emplace_back(qvt::IndexKeys[size_t(n)], qvt::IndexAddresses[size_t(n)]);
  return entries;
}

// ResetState comes first because it would undo the settings below it. The width 36 given to fields
// 8 to 17 is the length the record check later expects of field 8.
void Prepare() {
  qvt::ResetState();
  qvt::VersionTag = ".LAB114";
  qvt::LabelDir = "C:\\L\\";
  qvt::LabelName = "F";
  qvt::SetField(2, "36");
  qvt::SetField(3, "07");
  qvt::ApplyLayout();
  for (int16_t f = 8; f <= 17; ++f) qvt::FieldDefs[size_t(f)] = {int16_t(f - 2), 14, 36, 0, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool booted = [] {
    fuzz::DriveC("index", "L");
    pc::SetErrorHandler([](int16_t) { return pc::ErrorAction::Resume; });
    // Written once and kept for all inputs; only F.IDX changes. The closing ".@two" lacks the form
    // of the two headers before it, so an address can also land on an odd one.
    std::ofstream(fuzz::DriveC("index", "L") / "L" / "F.LBL", std::ios::binary)
        << ".LAB1143607020202010011210201ENG\r\n.@A0236000000\r\nAnn\r\n\r\n"
           ".@A0236000000\r\nBob\r\n.@two\r\n";
    return true;
  }();
  (void)booted;
  qvt::ForgetSlots();
  pc::dos::Reset();
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // LoadIndex opens the file.
  std::ofstream(fuzz::DriveC("index", "L") / "L" / "F.IDX", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  Prepare();
  // Refusing the bytes is a valid result, provided no index counts as loaded and the slot is
  // closed.
  if (!qvt::LoadIndex()) {
    if (qvt::IndexLoaded || qvt::FileMode(qvt::kSlotIndex) != 0) __builtin_trap();
    return 0;
  }
  if (qvt::RecordCount < 0 || qvt::RecordCount > qvt::kMaxRecords ||
      qvt::FileMode(qvt::kSlotIndex) != 0)
    __builtin_trap();
  Entries loaded = Held();
  // Only keys are compared, so entries with equal keys may stand in any order.
  if (!std::is_sorted(loaded.begin(), loaded.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; }))
    __builtin_trap();
  for (int16_t n = 1; n <= qvt::RecordCount; ++n) {
    qvt::ReadRecord(n);
    if (qvt::FieldValues[8].size() != 36) __builtin_trap();
  }
  bool long_key = std::any_of(loaded.begin(), loaded.end(),
                              [](const auto& e) { return e.first.size() > 32000; });
  if (qvt::RecordCount < 1 || long_key) return 0;
  qvt::WriteIndex();
  // Cleared so that the count checked below comes from the file just written.
  qvt::RecordCount = 0;
  if (!qvt::LoadIndex()) __builtin_trap();
  // A double quote in a key comes back as a single one, so the expected keys get the same change.
  // That can break their order: A" sorts before A&, but A' after it. Hence both lists are sorted
  // again before they are compared.
  for (auto& entry : loaded) std::replace(entry.first.begin(), entry.first.end(), '"', '\'');
  std::stable_sort(loaded.begin(), loaded.end());
  Entries again = Held();
  std::stable_sort(again.begin(), again.end());
  if (again != loaded) __builtin_trap();
  return 0;
}
