// QVT.CFG: read whole at start-up; its last file, ready status and settings patched in place.
#include "qvt/state/config.h"

#include <cstdio>
#include <cstdlib>

#include "common/qualifyp.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "console/strings.h"
#include "qvt/state/filer.h"
#include "qvt/state/items.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr int kNameLength = 55, kBlockLength = 25;
// The lines of items 1-3.
constexpr int kNameLine = 1, kStatusLine = 2, kBlockLine = 3;
constexpr int16_t kMsgNoConfig = 1, kMsgNotUsable = 16, kMsgWriteProtected = 39;

// The text cut or padded with blanks to exactly length characters: an item written in place
// must neither leave old characters behind nor run over its closing quote.
std::string Fitted(const std::string& text, size_t length) {
  std::string out = text.substr(0, length);
  out.resize(length, ' ');
  return out;
}

// The byte position of the first character of the quoted item on the line, read from the
// start of the file; -1 unless the item holds exactly length characters. The lines are found
// as the file has them: a file saved by another editor may end them in LF alone, and one
// edited by hand may hold an item of another width, which a write in place would run over.
int32_t ItemPosition(pc::dos::Handle h, int line, size_t length) {
  std::string text;
  int32_t start = 0;
  for (int n = 1; n <= line; ++n) {
    start = pc::dos::Tell(h);
    if (!pc::dos::ReadLine(h, text)) return -1;
  }
  size_t open = text.find_first_not_of(' ');
  if (open == std::string::npos || text[open] != '"') return -1;
  size_t close = text.find('"', open + 1);
  if (close == std::string::npos || close - open - 1 != length) return -1;
  return start + int32_t(open + 1);
}

// A setting that cannot be stored is told on the message line rather than ending the program,
// which goes on with the setting in force.
void PatchConfig(int line, const std::string& bytes) {
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  pc::ClearLastError();
  if (OpenConfigFile() == -1) {
    MsgNum = kMsgNoConfig;
    return;
  }
  pc::dos::Handle h = SlotHandle(kSlotConfig);
  int32_t at = h < 0 ? -1 : ItemPosition(h, line, bytes.size());
  bool written =
      at >= 0 && pc::dos::Seek(h, at) && pc::dos::Write(h, bytes.data(), int32_t(bytes.size()));
  FileClose(kSlotConfig);
  if (!written)
    MsgNum = pc::LastError() == pc::kErrPermissionDenied ? kMsgWriteProtected : kMsgNotUsable;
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
    // The parts of a name QUALIFYP refuses are fragments ("C" and "\QVT\" of a name too long):
    // such a name is kept whole instead, with no directory, for start-up to report.
    bool valid = status == common::kNameValid;
    LabelDir = valid ? drive + directory : std::string();
    LabelName = valid ? name : last;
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
  PatchConfig(kNameLine, Fitted(full_name, kNameLength));
}

void SaveReadyStatus(int16_t status) {
  // A printer status is a byte; the digits of its magnitude keep the item a number.
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", std::abs(int(status)) % 1000);
  PatchConfig(kStatusLine, std::string(digits) + "000000000");
}

void SaveSettingsBlock(const std::string& block) {
  PatchConfig(kBlockLine, Fitted(block, kBlockLength));
}

}  // namespace qvt
