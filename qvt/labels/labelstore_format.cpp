// The data file's header: its tag check, the label format read from it, and the layout block
// and record header as they are written.
#include <string>

#include "platform/dos.h"
#include "console/strings.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/labelstore_internal.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"

namespace qvt {

namespace store {

bool HasVersionTag(const std::string& line) {
  return line.size() >= 4 && line.compare(0, 4, VersionTag, 0, 4) == 0;
}

std::string FieldText(int16_t field, size_t width) {
  std::string text = size_t(field) < FieldValues.size() ? FieldValues[size_t(field)] : "";
  text.resize(width, ' ');
  return text;
}

bool ReadLineAt(int16_t slot, int32_t offset, std::string& line) {
  line.clear();
  pc::dos::Handle h = SlotHandle(slot);
  if (h < 0 || offset < 0 || offset >= pc::dos::Length(h)) return false;
  return pc::dos::Seek(h, offset) && pc::dos::ReadLine(h, line);
}

}  // namespace store

namespace {

// Where each layout field stands in the layout block, in block order.
struct BlockPart {
  int16_t field;
  size_t width;
  bool answer;  // a yes/no letter, stored as its position in the answer letters (text 40)
};
constexpr BlockPart kBlockParts[] = {
    {2, 2, false},  {3, 2, false},  {4, 2, false},  {5, 2, false},  {6, 2, false},
    {7, 2, false},  {23, 2, false}, {24, 1, false}, {41, 1, false}, {42, 1, true},
    {43, 1, false}, {44, 3, false}, {45, 1, true},  {46, 3, false},
};
// The label format is the first eight parts: block positions 1-15, file positions 8-22.
constexpr size_t kFormatParts = 8;
constexpr size_t kTagLength = 7, kShortHeader = 22;
constexpr int16_t kAcrossField = 24, kMostAcross = 4;
const std::string kOldestReadTag = ".LAB108";

bool Printable(int16_t across) {
  return across >= 1 && across <= kMostAcross;
}

std::string AnswerPosition(const std::string& letter) {
  const std::string& letters = UiText.size() > 40 ? UiText[40] : std::string();
  size_t at = letter.empty() ? std::string::npos : letters.find(letter[0]);
  return std::to_string(at == std::string::npos ? 0 : at + 1);
}

}  // namespace

bool CheckDataFile() {
  MsgNum = kMsgWorking;
  DISPMSG();
  OpenDataRead();
  std::string line;
  store::ReadLineAt(kSlotData, 0, line);
  if (store::HasVersionTag(line)) return true;
  MsgNum = kMsgNotLabelFile;
  FileClose(kSlotData);
  return false;
}

void ReadFileFormat() {
  // Reading is all it takes: a file that may not be written still brings its format.
  OpenDataRead();
  std::string header(kShortHeader, ' ');
  pc::dos::Handle h = SlotHandle(kSlotData);
  // The characters missing from a short header stay blanks.
  if (h >= 0 && pc::dos::Seek(h, 0)) pc::dos::Read(h, header.data(), int32_t(kShortHeader));
  FileClose(kSlotData);
  // Older files keep no format that this program can read: the one in force stays.
  if (header.compare(0, kTagLength, kOldestReadTag) < 0) return;
  size_t pos = kTagLength;
  for (size_t i = 0; i < kFormatParts; ++i) {
    const std::string text = header.substr(pos, kBlockParts[i].width);
    pos += kBlockParts[i].width;
    // Labels are printed one to four across: any other number keeps the one in force.
    if (kBlockParts[i].field == kAcrossField && !Printable(console::ParseNumber(text))) continue;
    SetField(kBlockParts[i].field, text);
  }
}

std::string BuildLayoutBlock() {
  std::string block;
  for (const BlockPart& part : kBlockParts) {
    std::string text = store::FieldText(part.field, part.width);
    block += part.answer ? AnswerPosition(text) : text;
  }
  return block;
}

std::string FileHeaderLine() {
  return VersionTag + BuildLayoutBlock();
}

std::string RecordHeaderLine(char status) {
  return std::string(".@") + status + store::FieldText(3, 2) + store::FieldText(2, 2) + "000000";
}

}  // namespace qvt
