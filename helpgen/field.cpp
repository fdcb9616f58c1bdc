// HELPGEN's field editor, on the BIOS keyboard and cursor.
#include "helpgen/field.h"

#include "platform/keyboard.h"
#include "platform/video.h"
#include "console/screen.h"

namespace helpgen {

namespace {

constexpr uint8_t kHome = 0x47, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F, kIns = 0x52, kDel = 0x53;

// The cursor's scan lines through BIOS service 01h.
void SetCursorShape(uint8_t start, uint8_t end) {
  pc::video::Regs r;
  r.ax = 0x0100;
  r.cx = uint16_t(start << 8 | end);
  pc::video::Int10(r);
}

}  // namespace

bool EditField(std::string& text, int16_t row, int16_t col, int16_t attr) {
  // The cursor is a line while typing inserts and a block while it overwrites; it keeps the
  // bottom line the BIOS gave it.
  const uint8_t bottom = pc::video::GetCursor().end;
  const size_t length = text.size();
  size_t position = 0;  // from 0; length means just past the field, where typing is refused
  bool inserting = true;
  console::PutText(text, row, col, attr);
  for (;;) {
    SetCursorShape(inserting ? uint8_t(bottom - 1) : 0, bottom);
    pc::video::SetCursorPosition(row - 1, col - 1 + int(position));
    const uint16_t key = pc::kbd::ReadKey();
    const uint8_t character = uint8_t(key & 0xFF), scan = uint8_t(key >> 8);
    if (character == 13 || character == 27) {
      SetCursorShape(0x20, bottom);
      return character == 13;
    }
    if (character == 8 && position > 0) {  // Backspace: Delete on the character before
      --position;
      text.erase(position, 1);
      text += ' ';
    } else if (character >= 32) {
      if (position >= length) continue;
      if (inserting) {
        text.insert(position, 1, char(character));
        text.pop_back();
      } else {
        text[position] = char(character);
      }
      ++position;
    } else if (character == 0) {
      switch (scan) {
        case kLeft:
          if (position > 0) --position;
          break;
        case kRight:
          if (position < length) ++position;
          break;
        case kHome:
          position = 0;
          break;
        case kEnd:
          position =
              text.find_last_not_of(' ') == std::string::npos ? 0 : text.find_last_not_of(' ') + 1;
          break;
        case kIns:
          inserting = !inserting;
          break;
        case kDel:
          if (position < length) {
            text.erase(position, 1);
            text += ' ';
          }
          break;
      }
    }
    console::PutText(text, row, col, attr);
  }
}

}  // namespace helpgen
