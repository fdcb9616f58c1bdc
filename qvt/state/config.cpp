#include "qvt/state/config.h"

#include <cstdio>
#include <cstdlib>

#include "common/qualifyp.h"
#include "platform/dos.h"
#include "qvt/console/strings.h"
#include "qvt/state/filer.h"
#include "qvt/state/items.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr int kNameLength = 55, kBlockLength = 25;
// 1-based byte positions of the first character of items 1-3.
constexpr int32_t kNameAt = 2, kStatusAt = 61, kBlockAt = 77;

// The text cut or padded with blanks to exactly length characters: an item written in place
// must neither leave old characters behind nor run over its closing quote.
std::string Fitted(const std::string& text, size_t length) {
  std::string out = text.substr(0, length);
  out.resize(length, ' ');
  return out;
}

void PatchConfig(int32_t position, const std::string& bytes) {
  if (OpenConfigFile() == -1) {
    MsgNum = 1;
    return;
  }
  pc::dos::Handle h = SlotHandle(kSlotConfig);
  if (pc::dos::Seek(h, position - 1)) pc::dos::Write(h, bytes.data(), int32_t(bytes.size()));
  FileClose(kSlotConfig);
}

}  // namespace

void ReadConfig() {
  LastFileName = ProgramDir + "QVT.CFG";
  FileOpen(kSlotConfig, kModeRead, LastFileName, 512);

  std::string last = ReadItem(kSlotConfig);
  last.erase(last.find_last_not_of(' ') + 1);
  // A blank name means no file was selected last time (a new installation): completing it
  // would make the wildcard name "*" of it and start the program with a complaint.
  LabelDir.clear();
  LabelName.clear();
  if (!last.empty()) {
    int16_t flags = 0, status = 0;
    std::string drive, directory, name, extension;
    common::QUALIFYP(last, flags, status, drive, directory, name, extension);
    LabelDir = drive + directory;
    LabelName = name;
  }

  ReadyStatus = console::ParseNumber(ReadItem(kSlotConfig).substr(0, 3));
  SettingsBlock = ReadItem(kSlotConfig);
  ConfigReserved = ReadIntItem(kSlotConfig);
  SchemeList.assign(10, {});
  for (std::string& scheme : SchemeList) scheme = ReadItem(kSlotConfig);
  MenuHotKeys = ReadItem(kSlotConfig);
  FileClose(kSlotConfig);
}

void SaveLastFile(const std::string& full_name) {
  PatchConfig(kNameAt, Fitted(full_name, kNameLength));
}

void SaveReadyStatus(int16_t status) {
  // A printer status is a byte; the digits of its magnitude keep the item a number.
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", std::abs(int(status)) % 1000);
  PatchConfig(kStatusAt, std::string(digits) + "000000000");
}

void SaveSettingsBlock(const std::string& block) {
  PatchConfig(kBlockAt, Fitted(block, kBlockLength));
}

}  // namespace qvt
