// Turns the bytes a terminal sends into BIOS key words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace pc {

// The key that types a code-page-437 character on the PC keyboard: printable ASCII with its
// US scan code (shifted characters with Left Shift held), 13, 9, 8 and 27 as Enter, Tab,
// Backspace and Esc, and any other code as Alt plus the numeric keypad gives it (scan code 0).
kbd::KeyEvent CharKey(uint8_t code);

struct KeyDecoder {
  // Decodes bytes; complete keys are appended to out. An ESC that may start a sequence or an
  // Alt+key stays pending until more bytes come or Expire is called.
  void Feed(std::string_view bytes, std::vector<kbd::KeyEvent>& out);
  // The wait for the rest of a pending sequence is over: a lone ESC becomes Esc.
  void Expire(std::vector<kbd::KeyEvent>& out);
  bool Pending() const { return !pending.empty(); }

  std::string pending;    // bytes of an unfinished sequence or UTF-8 character
  bool in_paste = false;  // inside bracketed paste
  // Mouse reports (SGR form) are decoded: a left click becomes kClickWord with its cell, the
  // wheel PgUp and PgDn. Off, they are dropped like any other terminal reply.
  bool mouse = false;
  // Rows of the PC's screen above the terminal's first row: 1 while a terminal one row short
  // leaves the title row out, so that a click names the PC's cell it was on.
  int rows_above = 0;
};

}  // namespace pc
