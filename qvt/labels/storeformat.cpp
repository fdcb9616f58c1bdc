// Writing the label format into the first line of the selected data file, where the file
// keeps it for the next time it is opened.
#include "qvt/labels/storeformat.h"

#include "platform/dos.h"
#include "platform/errors.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {
constexpr size_t kTagLength = 7, kFormatLength = 15;
constexpr int16_t kMsgNotUsable = 16, kMsgWriteProtected = 39, kMsgOldFile = 54;
const std::string kFirstFullTag = ".LAB112";
}  // namespace

void StoreFormatInFile(const std::string& block) {
  // The format is in force already; a file that cannot keep it is told on the message line.
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  pc::ClearLastError();
  OpenDataBytes();
  pc::dos::Handle h = SlotHandle(kSlotData);
  std::string line;
  bool read = h >= 0 && pc::dos::Seek(h, 0) && pc::dos::ReadLine(h, line);
  const std::string tag = line.substr(0, kTagLength);
  const bool old = tag < kFirstFullTag;
  const std::string bytes = old ? tag + block.substr(0, kFormatLength) : VersionTag + block;
  // Written over a shorter line, the bytes would run over its line end into the first record.
  bool written = read && line.size() >= bytes.size() && pc::dos::Seek(h, 0) &&
                 pc::dos::Write(h, bytes.data(), int32_t(bytes.size()));
  FileClose(kSlotData);
  if (!written)
    MsgNum = pc::LastError() == pc::kErrPermissionDenied ? kMsgWriteProtected : kMsgNotUsable;
  else if (old)
    MsgNum = kMsgOldFile;
}

}  // namespace qvt
