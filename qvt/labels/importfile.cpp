// Importing a text file as a new label file: each line that starts with ".@" begins a label,
// the rest of that line is its key and the lines after it are its text lines.
#include <string>
#include <string_view>

#include "common/qualifyp.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/strings.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/importwriter.h"
#include "qvt/state/filer.h"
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
constexpr int16_t kMsgNotFound = 29, kMsgLabelFileGiven = 46;
constexpr int16_t kTextFileFlags =
    common::kCheckDrive | common::kNeedDirectory | common::kMustExist;
constexpr std::string_view kLabelStart = ".@";
// What some editors write before the first character of a UTF-8 file: no part of the text.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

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
// with characters beyond ASCII, as Linux programs write text: then the lines of its labels
// are taken in their code-page-437 form. A file whose bytes beyond ASCII are mostly no
// UTF-8 (code page 437, Latin-1) is taken byte for byte. Leaves the file at its start.
bool TextIsUtf8(pc::dos::Handle h) {
  pc::charset::Utf8Census census;
  int16_t labels = 0;
  std::string line;
  while (labels <= kMaxRecords && pc::dos::ReadLine(h, line)) {
    const pc::charset::Utf8Census in_line = pc::charset::CountUtf8(line);
    census.characters += in_line.characters;
    census.stray_bytes += in_line.stray_bytes;
    if (StartsLabel(line)) ++labels;
  }
  pc::dos::Seek(h, 0);
  return census.characters > census.stray_bytes;
}

// The key text of a ".@" line: the rest of the line, without its trailing blanks.
std::string KeyText(const std::string& line) {
  std::string key = line.substr(kLabelStart.size());
  key.erase(key.find_last_not_of(' ') + 1);
  return key;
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

// The labels of the text file open in slot 6, one at each call of Next, as the lines that
// follow each ".@" line say. The keyboard is looked at once a line, and Esc stops the reading.
class TextLabels {
 public:
  explicit TextLabels(bool utf8) : utf8_(utf8) {}

  bool Next(ImportedLabel& label) {
    while (!pc::dos::AtEnd(text_) && !end.stopped) {
      end.stopped = EscTyped();  // the line is still read
      if (!pc::dos::ReadLine(text_, line_)) break;
      if (utf8_ && lines_read_ == 1 && line_.starts_with(kByteOrderMark))
        line_.erase(0, kByteOrderMark.size());
      console::Increment(lines_read_);
      const bool starts = StartsLabel(line_), at_end = pc::dos::AtEnd(text_);
      const bool room = collected_.lines.size() < size_t(kMaxLines);
      // The file's last line belongs to the label before it, unless it begins a label itself.
      if (at_end && !starts && collecting_ && room) Take(line_);
      const bool complete = collecting_ && (at_end || starts || !room);
      if (complete)
        Give(label);
      else if (collecting_)
        Take(line_);
      if (starts) {
        collecting_ = true;
        collected_ = {CodePage437(KeyText(line_)), {}};
      }
      progress_.Show(lines_read_, given_);
      if (complete) return true;
    }
    progress_.Finish();
    // A ".@" line that ends the file begins a label without lines.
    if (!collecting_ || end.stopped) return false;
    Give(label);
    return true;
  }
  // The figures of the last line read, on the panel.
  void ShowLastProgress() { progress_.Finish(); }

  ImportEnd end;

 private:
  // A line of a UTF-8 file in code page 437, counting what had no form of its own there;
  // the lines of any other file as they are.
  std::string CodePage437(const std::string& text) {
    if (!utf8_) return text;
    pc::charset::Cp437Text converted = pc::charset::ToCp437(text);
    end.approximated += converted.approximated;
    return std::move(converted.text);
  }
  void Take(const std::string& line) { collected_.lines.push_back(CodePage437(line)); }
  void Give(ImportedLabel& label) {
    label = std::move(collected_);
    collecting_ = false;
    ++given_;
  }

  const pc::dos::Handle text_ = SlotHandle(kSlotImport);
  const bool utf8_;
  ImportedLabel collected_;
  bool collecting_ = false;
  int16_t lines_read_ = 1, given_ = 0;
  std::string line_;
  Progress progress_;
};

// Opens the text file in slot 6 and tells whether it is UTF-8. 0 when it is open; else the
// message of the disk's refusal, and the slot is closed.
int16_t OpenTextFile(const std::string& text_file, bool& utf8) {
  const DiskRefusals refusals;
  FileClose(kSlotImport);
  FileOpen(kSlotImport, kModeRead, text_file, kFileBuffer);
  if (refusals.First() == 0) utf8 = TextIsUtf8(SlotHandle(kSlotImport));
  if (refusals.First() == 0) return 0;
  FileClose(kSlotImport);
  return refusals.Message();
}

}  // namespace

int16_t ImportLabels(const std::string& text_file) {
  bool utf8 = false;
  if (const int16_t refused = OpenTextFile(text_file, utf8); refused != 0) return refused;
  TextLabels labels(utf8);
  const int16_t message = WriteImportedLabels(
      [&labels](ImportedLabel& label) { return labels.Next(label); }, labels.end);
  labels.ShowLastProgress();
  FileClose(kSlotImport);
  return message;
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
