// The search as the user types: the typed text is looked for among the keys of the in-memory
// index from the current match on, so each further character narrows the search instead of
// starting it again; no file is read.
#include "qvt/ui/lab7xtrn.h"

#include "platform/tty.h"
#include "console/screen.h"
#include "console/strings.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/labvmenu.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/screen.h"
#include "qvt/ui/window.h"

namespace qvt {

RecordDisplay ShowFoundRecord = nullptr;

namespace {

constexpr int16_t kEnter = 13, kEsc = 27, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00,
                  kF6 = 0x4000, kPgUp = 0x4900, kPgDn = 0x5100;
constexpr int16_t kSearchField = 19, kMsgNotFound = 32;
constexpr int16_t kKeyRow = 19, kKeyCol = 13, kKeyWidth = 60;

// The search between two keys of the field: the entry of the current match, whether its
// neighbours hold the text at the same place, the text searched, the text of the last
// successful search, and the two options of the panel.
struct SearchState {
  int16_t position = 1;
  bool previous = false, next = false;
  std::string text, last_text;
  bool begins_with = false, on_enter_only = false;
};
SearchState g_search;

// The text (in capitals) at 0-based place begin of the key, whose letters count as capitals.
// A "?" here is only a question mark: just the search through the list, FindInList, takes it
// for any character.
bool HoldsAt(const std::string& key, size_t begin, const std::string& text) {
  return begin <= key.size() && console::Capitals(key).compare(begin, text.size(), text) == 0;
}

// 1-based place of the text (in capitals) in the key; 0 when it is not there.
int16_t PlaceIn(const std::string& key, const std::string& text) {
  const size_t at = console::Capitals(key).find(text);
  return at == std::string::npos ? int16_t(0) : int16_t(at + 1);
}

void ShowKeyLine(std::string text) {
  text.resize(kKeyWidth, ' ');
  console::PutText(text, kKeyRow, kKeyCol, AttrNote);
}

void Beep() {
  pc::tty::PutChar(7);
}

// The search starts again from the first key with an empty field; key 1 makes the editor
// enter the field afresh.
void Reset(int16_t& key) {
  g_search.previous = g_search.next = false;
  g_search.position = 1;
  g_search.text.clear();
  g_search.last_text.clear();
  ShowKeyLine("");
  // Its start text lies behind the line fields, which follow the label width on this screen.
  ResetField(kSearchField);
  DISPFLD2(kSearchField, kSearchField);
  key = 1;
}

// The key of the current match, and whether the keys next to it hold the text at the same
// place: only then can PgUp and PgDn step to them.
void ShowMatch() {
  const int16_t at = g_search.position;
  const std::string& key = IndexKeys[size_t(at)];
  ShowKeyLine(key);
  const std::string text = console::Capitals(g_search.text);
  const int16_t place = PlaceIn(key, text);
  g_search.previous =
      at > 1 && place > 0 && HoldsAt(IndexKeys[size_t(at - 1)], size_t(place - 1), text);
  g_search.next =
      at < RecordCount && place > 0 && HoldsAt(IndexKeys[size_t(at + 1)], size_t(place - 1), text);
}

void DrawMarkers() {
  if (g_search.previous) {
    console::PutText(UiText[139], 17, 74, AttrAccent);
    console::PutText("\x18", 18, 75, AttrAccent);
  } else {
    console::PutText("    ", 17, 74, AttrPanel);
    console::PutText(" ", 18, 75, AttrPanel);
  }
  if (g_search.next) {
    console::PutText(UiText[141], 20, 74, AttrAccent);
    console::PutText("\x19", 19, 75, AttrAccent);
  } else {
    console::PutText("    ", 20, 74, AttrPanel);
    console::PutText(" ", 19, 75, AttrPanel);
  }
  console::PutText(UiText[g_search.begins_with ? 143 : 144], 22, 6, AttrPanel);
  console::PutText(UiText[g_search.on_enter_only ? 145 : 146], 21, 32, AttrPanel);
}

// PgUp and PgDn: to the neighbouring match, or a beep when there is none that way.
void StepToNeighbour(bool there, int16_t step) {
  if (!there) {
    Beep();
    return;
  }
  g_search.position = int16_t(g_search.position + step);
  ShowMatch();
}

// The first entry from position on whose key holds the text (at its start when BeginsWith is
// on); false when there is none.
bool FindFromPosition() {
  const std::string text = console::Capitals(g_search.text);
  for (;;) {
    int16_t passed = int16_t(RecordCount - g_search.position);
    std::string copy = g_search.text;
    console::FindInList(IndexKeys, g_search.position, passed, copy);
    if (passed < 0 || g_search.position + passed > RecordCount) return false;
    g_search.position = int16_t(g_search.position + passed);
    g_search.last_text = g_search.text;
    if (!g_search.begins_with || HoldsAt(IndexKeys[size_t(g_search.position)], 0, text))
      return true;
    if (g_search.position >= RecordCount) return false;
    ++g_search.position;
  }
}

void Search(const std::vector<std::string>& texts, int16_t& key, int16_t& message) {
  if (texts.size() <= size_t(kSearchField)) return;
  const std::string typed = console::TrimBlanks(texts[kSearchField]);
  // Enter on the text already found looks for the next key that holds it.
  if (key == kEnter && !g_search.last_text.empty() && g_search.last_text == typed &&
      RecordCount > g_search.position)
    ++g_search.position;
  g_search.text = typed;
  if (typed.empty() || (g_search.on_enter_only && key != kEnter)) return;
  if (FindFromPosition()) {
    ShowMatch();
  } else {
    message = kMsgNotFound;
    Reset(key);
  }
}

void GoToRecord() {
  if (ShowFoundRecord) ShowFoundRecord();
}

// F6: the list of all keys in its own window, where Enter chooses a record and T or the blank
// marks or unmarks it; the chosen record is shown once the window is closed.
void ChooseFromList() {
  WINDOW(5, 2, 23, 79, AttrPanel, 2, AttrPanel);
  console::PutText(UiText[12], 5, 5, AttrPanel);
  console::PutText(UiText[14], 5, 66, AttrPanel);
  CENTRE(UiText[50], 5, AttrPanel);
  console::PutText(char(204) + std::string(76, char(205)) + char(185), 20, 2, AttrPanel);
  console::PutText(UiText[54], 21, 6, AttrPanel);
  console::PutText(UiText[63], 22, 6, AttrPanel);

  bool chosen = false;
  std::string key_out;
  for (int16_t mode = kListFirstCall;; mode = kListNextCall) {
    LABVMENU(IndexKeys, IndexAddresses, CurrentRecord, 70, 19, key_out, mode, MenuParams,
             RecordCount);
    // An index without records leaves nothing to choose or mark.
    const bool on_record = CurrentRecord >= 1 && CurrentRecord <= RecordCount;
    if (key_out == "\x1b") break;
    if (key_out == "\r") {
      chosen = on_record;
      break;
    }
    if ((key_out == "T" || key_out == "t" || key_out == " ") && on_record) {
      if (ReadOnlyReason != 0) {  // a file that may only be shown keeps its marks
        MsgNum = ReadOnlyReason;
        DISPMSG();
        continue;
      }
      int32_t& address = IndexAddresses[size_t(CurrentRecord)];
      address = -address;
      chosen = true;
    }
  }
  CLOSEWIN();
  if (!chosen) return;
  GoToRecord();
  IndexDirty = true;
}

}  // namespace

void LAB7XTRN(std::vector<std::string>& texts, int16_t& key, int16_t& message) {
  switch (key) {
    case kNewFind:
    case kEsc:
      g_search.begins_with = g_search.on_enter_only = false;
      Reset(key);
      break;
    case kF2:
      if (g_search.position >= 1 && g_search.position <= RecordCount) {
        CurrentRecord = g_search.position;
        GoToRecord();
      } else {
        Beep();
      }
      break;
    case kF3:
      g_search.begins_with = !g_search.begins_with;
      Reset(key);
      break;
    case kF4:
      g_search.on_enter_only = !g_search.on_enter_only;
      Reset(key);
      break;
    case kF5:
      g_search.begins_with = g_search.on_enter_only = false;
      Reset(key);
      break;
    case kF6:
      ChooseFromList();
      break;
    case kPgUp:
      StepToNeighbour(g_search.previous, -1);
      break;
    case kPgDn:
      StepToNeighbour(g_search.next, 1);
      break;
    default:
      if (key == kEnter || key >= 32) Search(texts, key, message);
      break;
  }
  DrawMarkers();
}

}  // namespace qvt
