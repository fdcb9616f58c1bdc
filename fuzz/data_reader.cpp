// Data files: whatever the bytes, the tag check and the format reader end with the data file
// in the slot they leave it in, and every record the index can point at (each ".@" in the file
// and a few addresses taken from the bytes themselves) reads into line fields of the field
// length, the overflow flag only with its message, under any format the header brings.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool booted = [] {
    fuzz::DriveC("data", "L");
    pc::SetErrorHandler([](int16_t) { return pc::ErrorAction::Resume; });
    return true;
  }();
  (void)booted;
  qvt::ForgetSlots();
  pc::dos::Reset();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(fuzz::DriveC("data", "L") / "L" / "F.LBL", std::ios::binary) << bytes;
  qvt::ResetState();
  qvt::VersionTag = ".LAB114";
  qvt::LabelDir = "C:\\L\\";
  qvt::LabelName = "F";
  qvt::SetField(2, "36");
  qvt::SetField(3, "07");
  const bool label_file = qvt::CheckDataFile();
  if (qvt::FileMode(qvt::kSlotData) != (label_file ? qvt::kModeRead : 0)) __builtin_trap();
  qvt::ReadFileFormat();
  if (qvt::FileMode(qvt::kSlotData) != 0) __builtin_trap();
  qvt::ApplyLayout();
  const int16_t width = std::max<int16_t>(qvt::LabelFormat.LabelWidth, 0);
  for (int16_t f = 8; f <= 17; ++f) qvt::FieldDefs[size_t(f)] = {int16_t(f - 2), 14, width, 0, 0};

  qvt::RecordCount = 0;
  for (size_t at = bytes.find(".@"); at != std::string::npos && qvt::RecordCount < 20;
       at = bytes.find(".@", at + 1))
    qvt::IndexAddresses[size_t(++qvt::RecordCount)] = int32_t(at) + 16;
  for (size_t at = 0; at + 4 <= size && at < 16 && qvt::RecordCount < 30; at += 4) {
    int32_t address;
    std::memcpy(&address, data + at, 4);
    qvt::IndexAddresses[size_t(++qvt::RecordCount)] = address;
  }
  for (int16_t n = 1; n <= qvt::RecordCount; ++n) {
    qvt::MsgNum = 0;
    qvt::ReadRecord(n);
    if (qvt::OverflowFlag != (qvt::MsgNum == qvt::kMsgOverflow)) __builtin_trap();
    for (int16_t f = 8; f <= 17; ++f)
      if (qvt::FieldValues[size_t(f)].size() != size_t(width)) __builtin_trap();
  }
  return 0;
}
