// Opening a label file for reading without a screen, and reading its labels.
#include "labeltool/labelfile.h"

#include <algorithm>
#include <cstdlib>

#include "console/strings.h"
#include "labeltool/say.h"
#include "platform/charset.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"

namespace labeltool {

namespace {

constexpr int16_t kMsgInvalidName = 17, kMsgNoDirectory = 47;
constexpr int16_t kFirstLineField = 8, kMaxLines = 10, kMaxWidth = 60;
const char kLineEndsLost[] =
    "the data file has lost the CR of its CR LF line ends (a Linux editor?); QVT's record "
    "screen offers to write them back";

// Why another program's lock keeps this one out: message 37 says it for the record screen,
// whose consequence (it only shows the file) follows the colon.
int SayBusy() {
  std::string why = qvt::MsgText[qvt::kMsgInUse];
  return SayError(why.substr(0, why.find(':')));
}

// How many lines record n holds: its header's count, or more when more of them hold text.
size_t LinesHeld(int16_t n) {
  const std::string header =
      qvt::ReadRecordHeader(int32_t(std::abs(int64_t(qvt::IndexAddresses[size_t(n)])))) +
      std::string(7, ' ');
  size_t held =
      size_t(std::clamp<int16_t>(console::ParseNumber(header.substr(3, 2)), 0, kMaxLines));
  for (size_t e = held; e < size_t(kMaxLines); ++e)
    if (qvt::FieldValues[kFirstLineField + e].find_first_not_of(' ') != std::string::npos)
      held = e + 1;
  return held;
}

}  // namespace

int DosNameOf(const std::string& file, std::string& dos_name) {
  if (file.find('/') == std::string::npos) {
    dos_name = pc::charset::ToCp437(file).text;  // typed in UTF-8, as every name of the host
    return 0;
  }
  switch (const int16_t code = pc::dos::DosNameOfHostFile(file, dos_name)) {
    case pc::kErrNone:
      return 0;
    case pc::kErrBadFileName:
      return SayMessage(kMsgInvalidName);
    case pc::kErrPathNotFound:
      return SayMessage(kMsgNoDirectory);
    default:
      return SayError(pc::ErrorText(code));
  }
}

int OpenLabelFile(const std::string& file) {
  SetSubject(file);
  std::string filespec;
  if (int code = DosNameOf(file, filespec)) return code;
  if (int16_t message = qvt::CheckLabelFile(filespec, qvt::kOpenLabelFile))
    return SayMessage(message);
  if (!qvt::CheckDataFile()) return SayMessage(qvt::MsgNum);
  if (!qvt::LockLabelFile()) return SayBusy();
  // Read under the lock: another program may have changed the file until it was taken.
  qvt::ReadFileFormat();
  qvt::ApplyLayout();
  if (!qvt::LoadIndex()) return SayMessage(qvt::MsgNum);
  // The index of a file whose line ends an editor changed is whole, and the record screen
  // offers to put them right: said so, not that the index is damaged.
  if (!qvt::IndexFindsItsRecords())
    return qvt::IndexFitsCrLfForm() ? SayText(kLineEndsLost) : SayMessage(qvt::MsgNum);
  return 0;
}

LabelList ReadLabels() {
  LabelList list;
  list.lines = size_t(std::clamp<int16_t>(qvt::LabelFormat.LinesPerLabel, 1, kMaxLines));
  // Every record is read whole, as the pack reads it.
  qvt::LabelFormat.LabelWidth = kMaxWidth;
  qvt::LabelFormat.LinesPerLabel = kMaxLines;
  qvt::FitLineFields();
  for (int16_t n = 1; n <= qvt::RecordCount; ++n) {
    qvt::ReadRecord(n);
    Label label;
    label.key = pc::charset::ToUtf8(qvt::IndexKeys[size_t(n)]);
    label.marked = qvt::IndexAddresses[size_t(n)] < 0;
    list.lines = std::max(list.lines, LinesHeld(n));
    for (int16_t e = 0; e < kMaxLines; ++e) {
      std::string line = qvt::FieldValues[size_t(kFirstLineField + e)];
      line.erase(line.find_last_not_of(' ') + 1);
      label.lines.push_back(pc::charset::ToUtf8(line));
    }
    list.labels.push_back(std::move(label));
  }
  for (Label& label : list.labels) label.lines.resize(list.lines);
  return list;
}

}  // namespace labeltool
