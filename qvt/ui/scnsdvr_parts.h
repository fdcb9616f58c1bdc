// The pieces of the form editor: what one editor call works on, and the handlers of its keys.
// Only the editor's own files use this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvt/state/state.h"

namespace qvt::form {

// Field flags.
constexpr int16_t kValidate = 0x0001, kValid = 0x0002, kDateField = 0x0004, kEscLeaves = 0x0008,
                  kUpMoves = 0x0010, kDownMoves = 0x0020, kUpLeaves = 0x0040, kDownLeaves = 0x0080,
                  kKeepColumn = 0x0100, kSearchHook = 0x0200, kLineBlock = 0x0400, kUpper = 0x0800,
                  kDigitsOnly = 0x1000;
// Typing clears Valid with this mask, which takes bit 15 with it.
constexpr int16_t kTypedMask = 0x7FFD;

// Key codes the editor acts on.
constexpr int16_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
constexpr int16_t kRight = 0x4D00, kLeft = 0x4B00, kUp = 0x4800, kDown = 0x5000, kHome = 0x4700,
                  kEnd = 0x4F00, kIns = 0x5200, kDel = 0x5300, kAltI = 0x1700, kAltD = 0x2000,
                  kAltS = 0x1F00, kAltR = 0x1300;

// One editor call: the range of fields, the field the cursor is in and the cursor's position
// in it (1 to length + 1), over the caller's layout and texts.
struct Editor {
  int16_t& first;
  int16_t& last;
  int16_t& current;
  std::vector<FieldDef>& layout;
  std::vector<std::string>& texts;
  int16_t position = 1;

  FieldDef& Field() const { return layout[size_t(current)]; }
  std::string& Text() const { return texts[size_t(current)]; }
  bool Has(int16_t flag) const { return (Field().flags & flag) != 0; }
};

// CurRow and CurCol onto the cursor's cell.
void PlaceCursor(const Editor& ed);
// The text cut or padded with blanks to length characters.
std::string Fitted(const std::string& text, int16_t length);
// Writes the characters that differ between before and after (one span, from the first to
// the last difference) at the field's place in AttrField: a key redraws only what it changed.
void ShowChange(const FieldDef& field, const std::string& before, const std::string& after);

// Typing and moving inside the field (scnsdvr_typing.cpp).
int16_t Capital(int16_t code);
void TypeCharacter(Editor& ed);
void DeleteCharacter(Editor& ed);
void ClearToEnd(Editor& ed);
void ToggleInsertMode();
// The cursor at CurRow, CurCol in the shape of the typing mode.
void ShowTypingCursor();
int16_t EndPosition(const std::string& text);
int16_t TabPosition(const std::string& text, int16_t position);

// Lines of a multi-line block (scnsdvr_lines.cpp).
void InsertLine(Editor& ed);
void DeleteLine(Editor& ed);

// The block clipboard (scnsdvr_block.cpp).
void CopyBlock(Editor& ed);
void PasteBlock(Editor& ed);

}  // namespace qvt::form
