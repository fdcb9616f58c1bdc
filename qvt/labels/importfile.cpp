// Importing a text file as a new label file: each line that starts with ".@" begins a label,
// the rest of that line is its key and the lines after it are its text lines.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/qualifyp.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/strings.h"
#include "console/utf8.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/cint2str.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kTextField = 30, kGoAheadField = 31, kLabelField = 39;
constexpr int16_t kEsc = 27, kBlankFill = 32, kFileBuffer = 4096;
constexpr int16_t kMaxLines = 10;
constexpr int16_t kMsgOtherFault = 16, kMsgNotFound = 29, kMsgWriteProtected = 39, kMsgNoLabel = 44,
                  kMsgLabelFileGiven = 46;
constexpr int16_t kTextFileFlags =
    common::kCheckDrive | common::kNeedDirectory | common::kMustExist;
constexpr std::string_view kLabelStart = ".@";
// What some editors write before the first character of a UTF-8 file: no part of the text.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

// The label being collected: its key text and lines, and the longest line.
struct Label {
  std::string key;
  std::vector<std::string> lines;
  int16_t width = 0;
};

void DrawPanel() {
  PANEL(6, 2, 18, 79, 131, AttrPanel);
  ShowText(156, 8, 6, AttrPanel);
  console::PutText(UiText[154], 13, 6, AttrPanel);
  console::PutText(UiText[112], 15, 6, AttrPanel);
  console::PutText(UiText[142], 17, 6, AttrPanel);
}

bool StartsLabel(const std::string& line) {
  return line.starts_with(kLabelStart);
}

// Asks for the text file until one that can be imported is named: its full name, or empty
// after Esc.
std::string AskTextFile() {
  for (;;) {
    DISPMSG();
    EDITFLD(kTextField);
    if (KeyCode == kEsc) {
      MsgNum = kMsgCancelled;
      return "";
    }
    int16_t status = 0;
    std::string drive, directory, name, extension;
    common::QUALIFYP(TypedName(kTextField), kTextFileFlags, status, drive, directory, name,
                     extension);
    const std::string dotted = extension.empty() ? "" : "." + extension;
    if (status != common::kNameValid) {
      MsgNum = ImportFileMessage(status);
    } else if (dotted == ".LBL" || dotted == ".IDX") {
      MsgNum = kMsgLabelFileGiven;
    } else {
      SetField(kTextField, drive + directory + name + dotted);
      DISPFLD2(kTextField, kTextField);
      return drive + directory + name + dotted;
    }
  }
}

// Asks for the new label file until a name that no label file has is typed on a drive with
// room for it; LabelDir and LabelName then name it. False after Esc.
bool AskLabelFile(const std::string& text_file) {
  for (;;) {
    DISPMSG();
    EDITFLD(kLabelField);
    if (KeyCode == kEsc) {
      MsgNum = kMsgCancelled;
      return false;
    }
    std::string filespec = TypedName(kLabelField);
    int16_t result = CheckLabelFile(filespec, kCreateLabelFile);
    if (result != 0 && result != kMsgNotFound) {
      MsgNum = result;
      continue;
    }
    SetField(kLabelField, LabelDir + LabelName + ".LBL");
    DISPFLD2(kLabelField, kLabelField);
    const int64_t needed = int64_t(console::FileLength(text_file)) + kSpareBytes;
    if (console::DiskFreeBytes(LabelDir.substr(0, 1)) < needed) {
      MsgNum = kMsgNoSpace;
      continue;
    }
    return true;
  }
}

// Whether the text file, up to the line after which no label is taken any more, is UTF-8
// with characters beyond ASCII, as Linux programs write text: then every line is taken in its
// code-page-437 form. Any other file is taken byte for byte. Leaves the file at its start.
bool TextIsUtf8(pc::dos::Handle h) {
  bool utf8 = true, beyond_ascii = false;
  int16_t labels = 0;
  std::string line;
  while (utf8 && labels <= kMaxRecords && pc::dos::ReadLine(h, line)) {
    utf8 = console::IsUtf8(line) != 0;
    beyond_ascii = beyond_ascii ||
                   std::any_of(line.begin(), line.end(), [](char c) { return uint8_t(c) >= 0x80; });
    if (StartsLabel(line)) ++labels;
  }
  pc::dos::Seek(h, 0);
  return utf8 && beyond_ascii;
}

// The key text of a ".@" line: the rest of the line, without its trailing blanks.
std::string KeyText(const std::string& line) {
  std::string key = line.substr(kLabelStart.size());
  key.erase(key.find_last_not_of(' ') + 1);
  return key;
}

void Take(Label& label, const std::string& line) {
  label.lines.push_back(line);
  label.width = std::max(label.width, int16_t(line.size()));  // lines are read cut at 32767
}

// The label as the next record of the scratch file, its key and address in entry n + 1 of
// the index, n counted on. The key is the key text, else the first line as it is, else text
// 124, the label's number and ")"; a double quote in it becomes an apostrophe.
bool WriteLabel(const Label& label, int16_t& n) {
  const auto two_places = [](int16_t v) { return CINT2STR(kBlankFill, v).substr(3); };
  const int16_t k = int16_t(label.lines.size());
  std::string record = ".@A" + two_places(k) + two_places(label.width) + "000000";
  // The body follows the header line and its CR LF.
  const int32_t address = pc::dos::Tell(SlotHandle(kSlotScratch)) + int32_t(record.size()) + 3;
  ++n;
  const std::string first = k >= 1 ? label.lines[0] : "";
  std::string key = label.key;
  if ((key + first).find_first_not_of(' ') == std::string::npos)
    key = UiText[124] + " " + std::to_string(n) + ")";
  if (key.empty()) key = first;
  std::replace(key.begin(), key.end(), '"', '\'');
  IndexKeys[size_t(n)] = key;
  IndexAddresses[size_t(n)] = address;
  // The whole record in one write: the disk is asked once a label, not once a line.
  for (const std::string& line : label.lines) record += "\r\n" + line;
  return WriteLine(kSlotScratch, record);
}

void ShowProgress(int16_t lines_read, int16_t n) {
  console::PutText(UiText[120] + CINT2STR(kBlankFill, lines_read), 20, 24, AttrText);
  console::PutText(UiText[122] + CINT2STR(kBlankFill, n), 21, 24, AttrText);
}

// The progress figures, drawn at most once a clock tick: no eye sees them change faster, and
// drawing them for every line took longer than reading it. The last figures are drawn when
// the lines end, so the panel shows the same as if every line had drawn them.
class Progress {
 public:
  void Show(int16_t lines_read, int16_t n) {
    lines_read_ = lines_read;
    n_ = n;
    pending_ = true;
    if (const int64_t now = pc::clock::Serial(); now != drawn_at_) {
      drawn_at_ = now;
      Finish();
    }
  }
  void Finish() {
    if (pending_) ShowProgress(lines_read_, n_);
    pending_ = false;
  }

 private:
  int64_t drawn_at_ = -1;
  int16_t lines_read_ = 0, n_ = 0;
  bool pending_ = false;
};

// Esc stops the import; any other key typed meanwhile is dropped.
bool EscTyped() {
  return pc::kbd::PeekKey() >= 0 && (pc::kbd::ReadKey() & 0xFF) == kEsc;
}

// The labels of the text file (slot 6) into the scratch file (slot 5) after its header line,
// until the file ends, 300 labels are written, Esc is typed or a write fails. False when a
// write failed.
bool CopyLabels(bool utf8, int16_t& n, bool& escaped) {
  const pc::dos::Handle text = SlotHandle(kSlotImport);
  bool written = WriteLine(kSlotScratch, FileHeaderLine());
  Label label;
  bool collecting = false;
  int16_t lines_read = 1;
  Progress progress;
  std::string line;
  while (written && n < kMaxRecords && !pc::dos::AtEnd(text) && !escaped) {
    escaped = EscTyped();
    if (!pc::dos::ReadLine(text, line)) break;
    if (utf8 && lines_read == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
      line.erase(0, kByteOrderMark.size());
    if (utf8) line = console::Utf8ToCp437(line);
    console::Increment(lines_read);
    const bool starts = StartsLabel(line), at_end = pc::dos::AtEnd(text);
    const bool room = label.lines.size() < size_t(kMaxLines);
    // The file's last line belongs to the label before it, unless it begins a label itself.
    if (at_end && !starts && collecting && room) Take(label, line);
    if (collecting && (at_end || starts || !room)) {
      written = WriteLabel(label, n);
      collecting = false;
    } else if (collecting) {
      Take(label, line);
    }
    if (starts) {
      collecting = true;
      label = Label{KeyText(line), {}, 0};
    }
    progress.Show(lines_read, n);
  }
  progress.Finish();
  // A ".@" line that ends the file begins a label without lines.
  if (written && collecting && n < kMaxRecords && !escaped) written = WriteLabel(label, n);
  return written;
}

// The errors by which a disk refuses the files of the import: the import tells them by its
// message instead of ending the program.
bool DiskRefusal(int16_t code) {
  switch (code) {
    case pc::kErrFileNotFound:
    case pc::kErrDeviceIo:
    case pc::kErrDiskFull:
    case pc::kErrPermissionDenied:
    case pc::kErrPathAccess:
    case pc::kErrPathNotFound:
      return true;
    default:
      return false;
  }
}

// The scratch file, complete on the disk, and LabelIndex become the label file LabelDir +
// LabelName. The index goes in place first and the data file last: until the data file has
// its name there is no label file of that name, and an index that a stop in between leaves
// alone is replaced by the next import or create of the name. False, with neither new file
// left, when either could not be put in place.
bool InstallLabelFile() {
  const std::string base = LabelDir + LabelName;
  if (!WriteIndex(false)) {
    pc::dos::Delete(ScratchName());
    return false;
  }
  if (pc::dos::Replace(ScratchName(), base + ".LBL")) return true;
  pc::dos::Delete(base + ".IDX");
  pc::dos::Delete(ScratchName());
  return false;
}

int16_t RefusalMessage(int16_t code) {
  if (code == pc::kErrDiskFull) return kMsgNoSpace;
  return code == pc::kErrPermissionDenied ? kMsgWriteProtected : kMsgOtherFault;
}

}  // namespace

int16_t ImportLabels(const std::string& text_file) {
  // While the import runs, a disk that refuses its files is a failure it reports, not the end
  // of the program; a drive that is not ready, a printer fault and the unexpected go on to
  // the program's handler as ever.
  int16_t refusal = 0;
  pc::ErrorHandler outer;
  pc::ScopedErrorHandler handler([&](int16_t code) {
    if (!DiskRefusal(code)) return outer ? outer(code) : pc::ErrorAction::Resume;
    if (refusal == 0) refusal = code;
    return pc::ErrorAction::Resume;
  });
  outer = handler.previous;

  IndexLoaded = false;
  IndexKeys.assign(kMaxRecords + 1, {});
  IndexAddresses.assign(kMaxRecords + 1, 0);
  RecordCount = SupersededCount = DeletedCount = 0;
  FileClose(kSlotImport);
  FileOpen(kSlotImport, kModeRead, text_file, kFileBuffer);
  RemoveCutShortScratch(LabelDir);  // the index's scratch of an import killed here before
  OpenScratchWrite();
  int16_t n = 0;
  bool escaped = false;
  const bool utf8 = refusal == 0 && TextIsUtf8(SlotHandle(kSlotImport));
  bool written = refusal == 0 && CopyLabels(utf8, n, escaped);
  FileClose(kSlotImport);
  RecordCount = n;

  const bool complete = CloseScratch(written && refusal == 0 && !escaped && n > 0);
  if (refusal == 0 && n == 0) return kMsgNoLabel;
  if (refusal == 0 && escaped) return kMsgCancelled;
  if (!complete || !InstallLabelFile()) return RefusalMessage(refusal);
  return kMsgDone;
}

void ImportTextFile() {
  const std::string kept_name = LabelName, kept_dir = LabelDir;
  IndexLoaded = false;
  SHOWHEAD(UiText[130]);
  HelpContext = 560;
  DrawPanel();
  ResetField(kTextField);
  ResetField(kGoAheadField);
  ResetField(kLabelField);
  DISPFLD2(kTextField, kGoAheadField);
  DISPFLD2(kLabelField, kLabelField);

  const std::string text_file = AskTextFile();
  if (!text_file.empty() && AskLabelFile(text_file)) {
    std::string answers = UiText[40];
    int16_t field = kGoAheadField;
    if (ANSWER2(field, answers) == 1) MsgNum = ImportLabels(text_file);
  }
  LabelName = kept_name;
  LabelDir = kept_dir;
}

}  // namespace qvt
