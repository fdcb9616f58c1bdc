// Records of the data file: appending a new copy, marking an old one, and reading one back
// into the line fields, with what does not fit the current format shown highlighted.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "console/screen.h"
#include "console/strings.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/labelstore_internal.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/fields.h"

namespace qvt {

namespace {

constexpr int16_t kFirstLineField = 8, kLineFields = 10;
constexpr size_t kWorkWidth = 60;
// A record header line and its CR LF: the body starts this many bytes after the header.
constexpr int32_t kHeaderBytes = 15;
// Where the overflow display of a record stands, blanked before the next record is shown.
constexpr int16_t kOverflowTop = 6, kOverflowLeft = 14, kOverflowBottom = 15, kOverflowRight = 73;

using WorkLines = std::array<std::string, kLineFields>;

// A record address can only be one whose header lies inside the file: position 1 or later.
bool PlausibleAddress(int64_t address) {
  return address > kHeaderBytes && address <= INT32_MAX;
}

bool IsBlank(const std::string& text, size_t from, size_t to) {
  for (size_t i = from; i < std::min(to, text.size()); ++i)
    if (text[i] != ' ') return false;
  return true;
}

bool Overflows(const WorkLines& work, int16_t read, int16_t lines, int16_t width) {
  const int16_t fit_width = std::max<int16_t>(LabelFormat.LabelWidth, 0);
  const int16_t fit_lines = std::max<int16_t>(LabelFormat.LinesPerLabel, 0);
  if (fit_width < width)
    for (int16_t k = 0; k < read; ++k)
      if (!IsBlank(work[size_t(k)], size_t(fit_width), kWorkWidth)) return true;
  if (fit_lines < lines)
    for (int16_t k = fit_lines; k < read; ++k)
      if (!IsBlank(work[size_t(k)], 0, kWorkWidth)) return true;
  return false;
}

// The parts of the record outside the format, in the highlight colour: the ends of wide lines
// right of their fields, and the lines below the last line field in use.
void ShowOverflow(const WorkLines& work, int16_t lines, int16_t width) {
  const int16_t fit_width = std::max<int16_t>(LabelFormat.LabelWidth, 0);
  const int16_t fit_lines = std::max<int16_t>(LabelFormat.LinesPerLabel, 0);
  const int16_t shown_lines = std::clamp<int16_t>(lines, 0, kLineFields);
  const int16_t shown_width = std::clamp<int16_t>(width, 0, int16_t(kWorkWidth));
  for (int16_t e = 1; e <= shown_lines; ++e) {
    const FieldDef& field = FieldDefs[size_t(kFirstLineField + e - 1)];
    const std::string& line = work[size_t(e - 1)];
    if (shown_width > fit_width)
      console::PutText(line.substr(size_t(fit_width), size_t(shown_width - fit_width)), field.row,
                       int16_t(field.col + fit_width), AttrMark);
    if (e > fit_lines)
      console::PutText(line.substr(0, size_t(shown_width)), field.row, field.col, AttrMark);
  }
}

// Whether the data file ends inside a line: its last byte is no line end (a file written
// elsewhere, or a record cut short). False, too, when the file cannot be read.
bool EndsInsideALine() {
  OpenDataBytes();
  pc::dos::Handle h = SlotHandle(kSlotData);
  const int32_t length = h < 0 ? 0 : pc::dos::Length(h);
  char last = '\n';
  if (length > 0 && pc::dos::Seek(h, length - 1)) pc::dos::Read(h, &last, 1);
  return last != '\n' && last != '\r';
}

}  // namespace

int32_t NewRecordAddress() {
  OpenDataAppend();
  pc::dos::Handle h = SlotHandle(kSlotData);
  return h < 0 ? 0 : pc::dos::Length(h) + kHeaderBytes + 1;
}

bool AppendRecord(const std::string& key, int16_t n) {
  RefusedWritesReported refused;
  // The record header must begin a line: after a last line without its end, that end comes
  // first, and the record's body starts two bytes later.
  const bool line_open = EndsInsideALine();
  int32_t address = NewRecordAddress();
  if (address <= 0) return false;
  if (line_open) {
    if (!WriteLine(kSlotData, "")) return false;
    address += 2;
  }
  const int16_t lines = std::clamp<int16_t>(console::ParseNumber(FieldValues[3]), 0, kLineFields);
  // The index may point only at a record that is whole on the disk.
  if (!WriteRecord(kSlotData, RecordHeaderLine('A'), lines) ||
      !pc::dos::Commit(SlotHandle(kSlotData)))
    return false;
  std::string stored = key;
  std::replace(stored.begin(), stored.end(), '"', '\'');
  if (!StoreAt(IndexKeys, n, stored)) return false;
  IndexAddresses[size_t(n)] = address;
  return true;
}

bool WriteRecord(int16_t slot, const std::string& header, int16_t lines) {
  RefusedWritesReported refused;
  bool written = WriteLine(slot, header);
  for (int16_t e = 0; written && e < lines; ++e) {
    std::string line = FieldValues[size_t(kFirstLineField + e)];
    line.erase(line.find_last_not_of(' ') + 1);
    written = WriteLine(slot, line);
  }
  return written;
}

bool SetRecordStatus(char letter, int32_t address) {
  RefusedWritesReported refused;
  OpenDataBytes();
  pc::dos::Handle h = SlotHandle(kSlotData);
  if (h < 0 || !PlausibleAddress(address)) return false;
  // Only a record header takes the letter: a damaged address must not change a label's text.
  char mark[2] = {};
  if (!pc::dos::Seek(h, address - kHeaderBytes - 1) || pc::dos::Read(h, mark, 2) != 2 ||
      mark[0] != '.' || mark[1] != '@')
    return false;
  return pc::dos::Seek(h, address - kHeaderBytes + 1) && pc::dos::Write(h, &letter, 1);
}

bool AtRecordHeader(int32_t address) {
  OpenDataRead();
  pc::dos::Handle h = SlotHandle(kSlotData);
  // The line end above the header, the header's 13 characters, its CR LF.
  char bytes[kHeaderBytes + 1];
  if (h < 0 || !PlausibleAddress(address) || address < kHeaderBytes + 2 ||
      !pc::dos::Seek(h, address - kHeaderBytes - 2) ||
      pc::dos::Read(h, bytes, sizeof bytes) != int32_t(sizeof bytes))
    return false;
  return (bytes[0] == '\n' || bytes[0] == '\r') && bytes[1] == '.' && bytes[2] == '@' &&
         bytes[kHeaderBytes - 1] == '\r' && bytes[kHeaderBytes] == '\n';
}

std::string ReadRecordHeader(int32_t address) {
  OpenDataRead();
  std::string line;
  if (PlausibleAddress(address)) store::ReadLineAt(kSlotData, address - kHeaderBytes - 1, line);
  return line;
}

void ReadRecord(int16_t n) {
  if (OverflowFlag) {
    console::BlankRect(kOverflowTop, kOverflowLeft, kOverflowBottom, kOverflowRight, AttrBackdrop);
    OverflowFlag = false;
  }
  const int64_t address = n >= 1 && size_t(n) < IndexAddresses.size()
                              ? std::abs(int64_t(IndexAddresses[size_t(n)]))
                              : 0;
  WorkLines work;
  work.fill(std::string(kWorkWidth, ' '));
  int16_t read = 0, lines = 0, width = 0;
  // A damaged index entry (no address, one outside the file or not at a record) reads as a
  // blank record.
  const std::string header =
      ReadRecordHeader(PlausibleAddress(address) ? int32_t(address) : 0) + "       ";
  if (header.starts_with(".@")) {
    lines = console::ParseNumber(header.substr(3, 2));
    width = console::ParseNumber(header.substr(5, 2));
    std::string line;
    bool more = store::ReadLineAt(kSlotData, int32_t(address - 1), line);
    while (more && read < kLineFields && !line.starts_with(".@")) {
      line.resize(kWorkWidth, ' ');
      work[size_t(read++)] = line;
      more = pc::dos::ReadLine(SlotHandle(kSlotData), line);
    }
  }
  if (Overflows(work, read, lines, width)) {
    ShowOverflow(work, lines, width);
    OverflowFlag = true;
    MsgNum = kMsgOverflow;
  }
  for (int16_t e = 0; e < kLineFields; ++e) SetField(int16_t(kFirstLineField + e), work[size_t(e)]);
}

}  // namespace qvt
