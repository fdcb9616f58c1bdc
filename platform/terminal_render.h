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
};

// What the terminal shows now, as far as the renderer has told it.
struct Shown {
  bool valid = false;  // false: unknown, the next frame paints everything
  std::array<uint8_t, video::kPageBytes> page{};
  int attr = -1;           // colours last set; -1 unknown
  int row = -1, col = -1;  // where the terminal's cursor is; -1 unknown
  int visible = -1;        // cursor visibility last set; -1 unknown
  int underline = -1;      // cursor shape last set (1 underline, 0 block); -1 unknown
};

// The bytes that turn what is shown into page (kPageBytes of character and attribute) with
// the cursor; shown is updated to match. Nothing changed: an empty string.
std::string RenderFrame(Shown& shown, const uint8_t* page, const video::Cursor& cursor,
                        const Style& style);

// The style of the terminal named by TERM: the Linux console, or what its terminfo entry says
// (fewer than 16 colours: eight_colours). COLORTERM set means a terminal of 16 colours or
// more. Without an entry the terminal is taken for one of 16 colours that erases in the
// default colours and repeats nothing.
Style StyleOf(const char* term, const char* colorterm);

}  // namespace pc::term
