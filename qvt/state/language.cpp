// ReadLanguageFile: every text, message, field, button and help index entry of the language file.
#include "qvt/state/language.h"

#include "platform/errors.h"
#include "console/screen.h"
#include "console/strings.h"
#include "qvt/state/filer.h"
#include "qvt/state/items.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr int16_t kSlot = kSlotConfig;
constexpr int kHelpEntries = 38, kFormFields = 47, kFileButtons = 19;

// Where the reading stands. Once the file has run out no further item is read and every later
// item is empty: a short file raises 62 once, the open-ended blocks meet an empty item (no "~",
// number 0) and end, and the counted ones stop where they are.
struct Source {
  bool ended = false;
};

std::string Text(Source& in) {
  if (in.ended) return {};
  pc::ClearLastError();
  std::string item = ReadItem(kSlot);
  in.ended = pc::LastError() == pc::kErrInputPastEnd;
  return item;
}

int16_t Number(Source& in) {
  return console::ParseNumber(Text(in));
}

// The part of an item from its 1-based position on; empty when the item is shorter.
std::string From(const std::string& item, size_t position) {
  return item.size() < position ? std::string() : item.substr(position - 1);
}

// The title is not kept; the version goes over its end.
void ReadTitle(Source& in) {
  console::PutText(Text(in), 1, 1, AttrText);
  console::PutText(VersionText, 1, 63, AttrText);
}

// Row 3: message 1 from column 21 with 48 blanks after it to clear what stood there, then
// messages 2 and 3 from columns 2 and 7, in that order, each over the front of the one before.
void ReadHeaderTexts(Source& in) {
  for (int n = 1; n <= 3; ++n) StoreAt(MsgText, n, Text(in));
  console::PutText(MsgText[1] + std::string(48, ' '), 3, 21, AttrField);
  console::PutText(MsgText[2], 3, 2, AttrField);
  console::PutText(MsgText[3], 3, 7, AttrField);
}

// The default texts of all fields, spread over as many items as the editor of the file likes:
// an item ending in "~" goes on in the next one.
void ReadFormText(Source& in) {
  RecordText.clear();
  while (true) {
    std::string item = Text(in);
    bool more = !item.empty() && item.back() == '~';
    if (more) item.pop_back();
    RecordText += item;
    if (!more) return;
  }
}

void ReadMonthNames(Source& in) {
  MonthNames = Text(in);
}

// Each entry: a three-character topic key, one separator, then the topic's page list.
void ReadHelpIndex(Source& in) {
  for (int h = 1; h <= kHelpEntries && !in.ended; ++h) {
    std::string item = Text(in);
    HelpIndex[size_t(h)] = {item.substr(0, 3), From(item, 5)};
  }
}

// Each field: a label for whoever edits the file, then row, column, length and flags.
void ReadFieldDefs(Source& in) {
  for (int h = 1; h <= kFormFields && !in.ended; ++h) {
    Text(in);
    FieldDef& field = FieldDefs[size_t(h)];
    field.row = Number(in);
    field.col = Number(in);
    field.length = Number(in);
    field.flags = Number(in);
  }
  LineFieldLength = FieldDefs[8].length;
}

// Numbered entries of digits then text, in any order, up to the first whose number reads as
// 0; that one's text goes into entry 0. A number outside the list raises 9.
void ReadNumbered(Source& in, std::vector<std::string>& list, size_t digits) {
  while (true) {
    std::string item = Text(in);
    int16_t n = console::ParseNumber(item.substr(0, digits));
    StoreAt(list, n, From(item, digits + 1));
    if (n == 0) return;
  }
}

void ReadMessages(Source& in) {
  ReadNumbered(in, MsgText, 2);
}

void ReadTexts(Source& in) {
  ReadNumbered(in, UiText, 3);
}

// Each button: row, column, width and its fourth value; the fifth, its option, is the
// program's own.
void ReadButtonDefs(Source& in) {
  for (int b = 1; b <= kFileButtons && !in.ended; ++b)
    for (int v = 1; v <= 4; ++v) ButtonDefs[size_t(b)][size_t(v)] = Number(in);
}

void ReadButtonCaptions(Source& in) {
  for (int b = 1; b <= kFileButtons && !in.ended; ++b) ButtonCaptions[size_t(b)] = Text(in);
}

}  // namespace

void ReadLanguageFile(const std::string& name) {
  LastFileName = name;
  // A slot that is still open for reading would keep the file it has; this one must be new.
  FileClose(kSlot);
  FileOpen(kSlot, kModeRead, name, 4096);
  if (FileMode(kSlot) == 0) return;
  Source in;
  for (auto block : {ReadTitle, ReadHeaderTexts, ReadFormText, ReadMonthNames, ReadHelpIndex,
                     ReadFieldDefs, ReadMessages, ReadTexts, ReadButtonDefs, ReadButtonCaptions})
    if (!in.ended) block(in);
  FileClose(kSlot);
}

}  // namespace qvt
