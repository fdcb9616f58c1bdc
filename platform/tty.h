// The console TTY: text written "through the console" (messages, the bell, the lines of child
// programs) appears at the cursor in the console colours, wrapping at the last column and
// scrolling the page up at the bottom, as DOS shows it.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc::tty {

// The attribute byte that written text and cleared cells get (07h at start).
void SetAttribute(uint8_t attribute);
uint8_t Attribute();

// One byte as the teletype shows it: CR, LF, BS, tab and BEL act, every other byte is a glyph.
void PutChar(uint8_t ch);
void Write(std::string_view text);

// Blanks the whole page in the console colours and puts the cursor at the top left.
void ClearScreen();

void Reset();

}  // namespace pc::tty
