// Turning video memory into the bytes that make a terminal show it: only what changed since
// the last frame, cursor moves and colour changes only where needed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/video.h"

namespace pc::term {

// What the terminal can do, as far as drawing is concerned.
struct Style {
  bool eight_colours = false;  // bold for bright text, blink for bit 7 (the Linux console)
  bool linux_console = false;  // cursor shape through the console's own sequence
  bool bce = false;            // erasing fills with the colours set (back_color_erase)
  bool ech = false;            // erases characters where the cursor is (erase_chars)
  bool rep = false;            // repeats the character before (repeat_char)
  // The PC has a monochrome adapter, whose monitor shows an attribute as underlined, bright,
  // reversed or hidden text rather than as colours.
  bool monochrome = false;
  // NO_COLOR: whatever the adapter, the screen as a monochrome monitor shows it, in the
  // terminal's own colours.
  bool colourless = false;
  bool cup = true;  // can address the cursor (cursor_address)
  // The character set of the locale is UTF-8; otherwise line drawing goes through the
  // terminal's alternate set (acsc: pairs of a VT100 character and the terminal's own, with
  // smacs and rmacs around it) and everything else as ASCII.
  bool utf8 = true;
  std::string acsc{}, smacs{}, rmacs{}, enacs{};
  // The PC's row not shown on a terminal of one row fewer (the rows below it one row up);
  // -1: every row is shown.
  int hidden_row = -1;
};

// What the terminal shows now, as far as the renderer has told it.
struct Shown {
  bool valid = false;  // false: unknown, the next frame paints everything
  std::array<uint8_t, video::kPageBytes> page{};
  int attr = -1;           // colours last set; -1 unknown
  int row = -1, col = -1;  // where the terminal's cursor is; -1 unknown
  int visible = -1;        // cursor visibility last set; -1 unknown
  int underline = -1;      // cursor shape last set (1 underline, 0 block); -1 unknown
  bool alternate = false;  // in the alternate character set
};

// The bytes that turn what is shown into page (kPageBytes of character and attribute) with
// the cursor; shown is updated to match. Nothing changed: an empty string.
std::string RenderFrame(Shown& shown, const uint8_t* page, const video::Cursor& cursor,
                        const Style& style);

// The style of the terminal named by TERM: the Linux console, or what its terminfo entry says
// (fewer than 16 colours: eight_colours). COLORTERM set means a terminal of 16 colours or
// more. Without an entry (or TERM unset) the terminal cannot address its cursor: cup false.
Style StyleOf(const char* term, const char* colorterm);

}  // namespace pc::term
