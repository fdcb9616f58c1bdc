// The form editor's field loop: which field the cursor is in, what each key does there, and
// when a field may be left.
#include "qvt/ui/scnsdvr.h"

#include <algorithm>

#include "platform/errors.h"
#include "console/screen.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/scnsdvr_parts.h"
#include "qvt/ui/shrtdate.h"

namespace qvt {

int16_t InsertMode = 0;
FieldSearch SearchHandler = nullptr;

namespace form {

void PlaceCursor(const Editor& ed) {
  CurRow = ed.Field().row;
  CurCol = int16_t(ed.Field().col + ed.position - 1);
}

std::string Fitted(const std::string& text, int16_t length) {
  std::string fitted = text.substr(0, size_t(std::max<int16_t>(length, 0)));
  fitted.resize(size_t(std::max<int16_t>(length, 0)), ' ');
  return fitted;
}

void ShowChange(const FieldDef& field, const std::string& before, const std::string& after) {
  size_t from = 0, to = after.size();
  while (from < to && from < before.size() && before[from] == after[from]) ++from;
  while (to > from && to <= before.size() && before[to - 1] == after[to - 1]) --to;
  if (from < to)
    console::PutText(after.substr(from, to - from), field.row, int16_t(field.col + from),
                     AttrField);
}

namespace {

// The date check of a date field: the text becomes the normalised short date and the day
// number is kept, or the field stays invalid with message 4.
void CheckDate(Editor& ed) {
  FieldDef& field = ed.Field();
  int16_t day = 0, month = 0, year = 0;
  std::string date = ParseShortDate(ed.Text(), day, month, year);
  if (date == "0") {
    field.day = 0;
    MsgNum = 4;
    return;
  }
  ed.Text() = Fitted(date, field.length);
  console::PutText(ed.Text(), field.row, field.col, AttrField);
  field.day = ShortDateDayNumber(day, month, year);
  field.flags = int16_t(field.flags | kValid);
}

// Leaving with Enter, Up or Down: a field with Validate is checked first; only a valid
// field lets the cursor go.
bool MayLeave(Editor& ed) {
  FieldDef& field = ed.Field();
  if (field.flags & kValidate) {
    field.flags = int16_t(field.flags & ~kValid);
    if (field.flags & kDateField)
      CheckDate(ed);
    else
      field.flags = int16_t(field.flags | kValid);
  }
  return (field.flags & kValid) != 0;
}

// Up or Down: ends the form outright with the leaves flag, else moves by step once the field
// may be left. False when the cursor has left the field.
bool Move(Editor& ed, int16_t leaves, int16_t step) {
  if (ed.Has(leaves)) {
    ed.current = 0;
    return false;
  }
  if (!MayLeave(ed)) return true;
  ed.current = int16_t(ed.current + step);
  return false;
}

// Acts on KeyCode in the current field; false when the cursor has left the field.
bool HandleKey(Editor& ed) {
  int16_t length = ed.Field().length;
  switch (KeyCode) {
    case kRight:
      if (ed.position <= length) ++ed.position;
      break;
    case kLeft:
      if (ed.position > 1) --ed.position;
      break;
    case kBackspace:
      if (ed.position > 1) {
        --ed.position;
        KeyCode = kDel;
        DeleteCharacter(ed);
      }
      break;
    case kDel:
      DeleteCharacter(ed);
      break;
    case kIns:
      ToggleInsertMode();
      break;
    case kHome:
      ed.position = 1;
      break;
    case kEnd:
      ed.position = EndPosition(ed.Text());
      break;
    case kTab:
      ed.position = TabPosition(ed.Text(), ed.position);
      break;
    case kUp:
      if (ed.Has(kUpMoves)) return Move(ed, kUpLeaves, -1);
      break;
    case kDown:
      if (ed.Has(kDownMoves)) return Move(ed, kDownLeaves, 1);
      break;
    case kEsc:
      if (ed.Has(kEscLeaves)) {
        ed.current = 0;
        return false;
      }
      break;
    case kEnter:
      if (CtrlEnterHit && ed.position <= length) ClearToEnd(ed);
      if (!MayLeave(ed)) break;
      // A search field keeps the cursor: Enter starts its search instead.
      if (!ed.Has(kSearchHook)) ++ed.current;
      return false;
    case kAltI:
      InsertLine(ed);
      break;
    case kAltD:
      DeleteLine(ed);
      break;
    case kAltS:
      CopyBlock(ed);
      break;
    case kAltR:
      PasteBlock(ed);
      break;
    default:
      if (KeyCode >= 32 && KeyCode <= 255) TypeCharacter(ed);
      break;
  }
  PlaceCursor(ed);
  return true;
}

// Keys in the field until the user leaves it; the search field's handler sees every key.
void EditField(Editor& ed) {
  const int16_t entered = ed.current;
  // The editor shows the cursor itself, in the shape of the typing mode, and GETKEY leaves it
  // as it is while it waits (its own would always be the thin line).
  int16_t cursor_as_shown = 0;
  for (bool in_field = true; in_field;) {
    ShowTypingCursor();
    GETKEY(cursor_as_shown);
    in_field = HandleKey(ed);
    DISPMSG();
    if ((ed.layout[size_t(entered)].flags & kSearchHook) && SearchHandler) {
      SearchHandler(ed.texts, KeyCode, MsgNum);
      if (KeyCode == 1) in_field = false;
    }
  }
}

// The range must name fields that exist, and the start field must lie in it.
bool FieldsExist(const Editor& ed) {
  size_t fields = std::min(ed.layout.size(), ed.texts.size());
  return ed.first >= 1 && ed.first <= ed.current && ed.current <= ed.last &&
         size_t(ed.last) < fields;
}

}  // namespace

}  // namespace form

void SCNSDVR(int16_t& first, int16_t& last, int16_t& current, std::vector<FieldDef>& layout,
             std::vector<std::string>& texts) {
  form::Editor ed{first, last, current, layout, texts};
  if (!form::FieldsExist(ed)) {
    pc::RaiseError(pc::kErrSubscript);
    return;
  }
  int16_t resume = 1;
  while (current >= first && current <= last) {
    const FieldDef& field = ed.Field();
    // Every edit keeps a text as long as its field; a text that is not gets there first.
    ed.Text() = form::Fitted(ed.Text(), field.length);
    bool keep = (field.flags & form::kKeepColumn) && resume <= field.length;
    ed.position = keep ? resume : int16_t(1);
    form::PlaceCursor(ed);
    form::EditField(ed);
    resume = KeyCode == form::kEnter ? int16_t(1) : ed.position;
    DISPMSG();
  }
}

}  // namespace qvt
