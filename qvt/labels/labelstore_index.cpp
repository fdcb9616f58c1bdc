// The index file: loading it into LabelIndex, sorting, and writing it back so that an
// interruption at any moment leaves either the old index or the new one.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/errors.h"
#include "console/files.h"
#include "console/strings.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/labelstore_internal.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr size_t kIndexHeaderPadding = 30;
constexpr int16_t kIndexBuffer = 4096;

// A counter as the index header holds it: its last three digits, without sign.
std::string ThreeDigits(int32_t value) {
  std::string digits = "00000" + std::to_string(std::abs(value));
  return digits.substr(digits.size() - 3);
}

// The address of an index entry: a signed decimal number with blanks around it; anything
// else (or a number outside 32 bits) reads as 0, which no record has.
int32_t ParseAddress(const std::string& text) {
  std::string s = console::TrimBlanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == s.size()) return 0;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    value = value * 10 + (s[i] - '0');
    if (value > INT32_MAX) return 0;
  }
  return int32_t(negative ? -value : value);
}

// One index line into its key and address. A key in double quotes runs to the next double
// quote and may hold commas; an unquoted one runs to the first comma. The address is what
// follows the comma after the key.
void ParseEntry(const std::string& line, std::string& key, int32_t& address) {
  size_t i = line.find_first_not_of(' ');
  if (i == std::string::npos) i = line.size();
  size_t comma;
  if (i < line.size() && line[i] == '"') {
    size_t close = line.find('"', i + 1);
    key = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    comma = close == std::string::npos ? std::string::npos : line.find(',', close + 1);
  } else {
    comma = line.find(',', i);
    key = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    key.erase(key.find_last_not_of(' ') + 1);
  }
  address = comma == std::string::npos ? 0 : ParseAddress(line.substr(comma + 1));
}

}  // namespace

bool LoadIndex() {
  IndexKeys.assign(kMaxRecords + 1, {});
  IndexAddresses.assign(kMaxRecords + 1, 0);
  OpenIndexRead();
  std::string header;
  store::ReadLineAt(kSlotIndex, 0, header);
  std::string padded = header + std::string(kIndexHeaderPadding, ' ');
  RecordCount = std::min<int16_t>(console::ParseNumber(padded.substr(7, 3)), kMaxRecords);
  SupersededCount = console::ParseNumber(padded.substr(10, 3));
  DeletedCount = console::ParseNumber(padded.substr(13, 3));
  if (!store::HasVersionTag(header) || RecordCount < 1) {
    MsgNum = kMsgIndexDamaged;
    FileClose(kSlotIndex);
    FileClose(kSlotData);
    return false;
  }
  pc::dos::Handle h = SlotHandle(kSlotIndex);
  int16_t i = 1;
  std::string line;
  while (i <= RecordCount && pc::dos::ReadLine(h, line)) {
    ParseEntry(line, IndexKeys[size_t(i)], IndexAddresses[size_t(i)]);
    ++i;
  }
  FileClose(kSlotIndex);
  RecordCount = int16_t(i - 1);
  SortIndex();
  CurrentRecord = 1;
  IndexLoaded = true;
  return true;
}

bool IndexFindsItsRecords() {
  const int16_t count = std::clamp<int16_t>(RecordCount, 0, int16_t(IndexAddresses.size() - 1));
  for (int16_t n = 1; n <= count; ++n) {
    if (AtRecordHeader(int32_t(std::abs(int64_t(IndexAddresses[size_t(n)]))))) continue;
    MsgNum = kMsgIndexDamaged;
    FileClose(kSlotIndex);
    FileClose(kSlotData);
    IndexLoaded = false;
    return false;
  }
  return true;
}

std::string IndexHeaderLine() {
  return VersionTag + ThreeDigits(RecordCount) + ThreeDigits(SupersededCount) +
         ThreeDigits(DeletedCount) + "000000";
}

std::string IndexEntryLine(const std::string& key, int32_t address, bool trailing_blank) {
  std::string quoted = key;
  std::replace(quoted.begin(), quoted.end(), '"', '\'');
  std::string number = std::to_string(std::abs(int64_t(address)));
  return '"' + quoted + "\"," + (address < 0 ? "-" : " ") + number + (trailing_blank ? " " : "");
}

std::string IndexScratchName() {
  return IndexScratchNameIn(LabelDir);
}

std::string IndexScratchNameIn(const std::string& dir) {
  return dir + "$-KURO-$.$IX";
}

bool WriteIndex(bool trailing_blank) {
  // The new index is written in full under a scratch name, made to reach the disk and only
  // then put in the old one's place in one rename, so the index file is always one that opens.
  // A disk that refuses any of it leaves the old index and no scratch file, for the caller to
  // report.
  RefusedWritesReported refused;
  const std::string scratch = IndexScratchName();
  FileClose(kSlotIndex);
  FileOpen(kSlotIndex, kModeWrite, scratch, kIndexBuffer);
  bool written = WriteLine(kSlotIndex, IndexHeaderLine());
  int16_t count = std::clamp<int16_t>(RecordCount, 0, int16_t(IndexKeys.size() - 1));
  for (int16_t n = 1; written && n <= count && size_t(n) < IndexAddresses.size(); ++n)
    written = WriteLine(kSlotIndex, IndexEntryLine(IndexKeys[size_t(n)], IndexAddresses[size_t(n)],
                                                   trailing_blank));
  written = written && pc::dos::Commit(SlotHandle(kSlotIndex));
  FileClose(kSlotIndex);
  if (written && pc::dos::Replace(scratch, LabelDir + LabelName + ".IDX")) return true;
  if (console::FileExists(scratch)) pc::dos::Delete(scratch);
  return false;
}

int16_t WriteFailureMessage() {
  switch (pc::LastError()) {
    case pc::kErrDiskFull:
      return kMsgDiskFull;
    case pc::kErrPermissionDenied:
      return kMsgWriteProtected;
    default:
      return kMsgNotUsable;
  }
}

void SortIndex() {
  int16_t count = std::clamp<int16_t>(RecordCount, 0, int16_t(IndexKeys.size() - 1));
  if (count < 2) return;
  std::vector<std::pair<std::string, int32_t>> entries;
  for (int16_t n = 1; n <= count; ++n)
    entries.emplace_back(std::move(IndexKeys[size_t(n)]), IndexAddresses[size_t(n)]);
  // Keys compare as unsigned bytes, a prefix before the longer key; equal keys in any order.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int16_t n = 1; n <= count; ++n) {
    IndexKeys[size_t(n)] = std::move(entries[size_t(n - 1)].first);
    IndexAddresses[size_t(n)] = entries[size_t(n - 1)].second;
  }
}

}  // namespace qvt
