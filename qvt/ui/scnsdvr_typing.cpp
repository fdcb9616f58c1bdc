// Typing and moving inside one field: the input rules of the field's flags, insert and
// overwrite, deleting, and the jumps of End and Tab.
#include "platform/video.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/scnsdvr_parts.h"
#include "qvt/ui/screen.h"

namespace qvt::form {

int16_t Capital(int16_t code) {
  // The five codes after z go down with the letters, as the plain subtraction takes them.
  if (code >= 97 && code <= 127) return int16_t(code - 32);
  if (code >= 128 && code <= 254) {
    // The small letters, then their capitals in the same order.
    size_t half = CapitalsTable.size() / 2;
    size_t at = CapitalsTable.find(char(code));
    if (at < half) return uint8_t(CapitalsTable[half + at]);
  }
  return code;
}

void TypeCharacter(Editor& ed) {
  FieldDef& field = ed.Field();
  int16_t code = KeyCode;
  if (ed.position > field.length) return;
  if (ed.Has(kDigitsOnly) && code != ' ' && (code < '0' || code > '9')) return;
  if (ed.Has(kUpper)) {
    code = Capital(code);
    KeyCode = code;
    KeyText = std::string(1, char(code));
  }
  std::string& text = ed.Text();
  const std::string before = text;
  size_t at = size_t(ed.position - 1);
  if (InsertMode == 0) {
    text.insert(at, 1, char(code));
    text.pop_back();  // the last character of the field drops off
  } else {
    text[at] = char(code);
  }
  ShowChange(field, before, text);
  ++ed.position;
  if (field.flags & kValidate) field.flags = int16_t(field.flags & kTypedMask);
}

void DeleteCharacter(Editor& ed) {
  if (ed.position > ed.Field().length) return;
  std::string& text = ed.Text();
  const std::string before = text;
  text.erase(size_t(ed.position - 1), 1);
  text.push_back(' ');
  ShowChange(ed.Field(), before, text);
}

void ClearToEnd(Editor& ed) {
  std::string& text = ed.Text();
  const std::string before = text;
  size_t at = size_t(ed.position - 1);
  text.replace(at, std::string::npos, text.size() - at, ' ');
  ShowChange(ed.Field(), before, text);
}

void ToggleInsertMode() {
  InsertMode = InsertMode == 0 ? int16_t(-1) : int16_t(0);
}

void ShowTypingCursor() {
  pc::video::SetCursorPosition(CurRow - 1, CurCol - 1);
  // A thin line for insert, a block for overwrite, down to the adapter's bottom scan line.
  SetCursorShape(uint8_t(InsertMode == 0 ? CursorScan - 1 : 1), uint8_t(CursorScan));
}

int16_t EndPosition(const std::string& text) {
  int16_t position = int16_t(text.size());
  if (position == 0) return 1;
  while (position > 1 && text[size_t(position - 1)] == ' ') --position;
  if (text[size_t(position - 1)] != ' ') ++position;
  return position;
}

int16_t TabPosition(const std::string& text, int16_t position) {
  const int16_t length = int16_t(text.size());
  auto blank_at = [&](int16_t j) { return j >= 1 && j <= length && text[size_t(j - 1)] == ' '; };
  auto blank_from = [&](int16_t j) {
    return j > length || text.find_first_not_of(' ', size_t(j - 1)) == std::string::npos;
  };
  int16_t j = position;
  do {
    size_t blank = text.find(' ', size_t(j - 1));
    j = int16_t((blank == std::string::npos ? 0 : blank + 1) + 1);
  } while (blank_at(j) && j != length && !blank_from(j));
  return position < j && j <= length ? j : position;
}

}  // namespace qvt::form
