// Button bars and answers to questions.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// Runs the bar of buttons first to last until Enter; current: the button to start on (0 the
// first), out the button chosen. letters: the accepted letter keys.
void BUTTHLR(int16_t& first, int16_t& last, int16_t& current, int16_t& show_help,
             std::string& letters);
// Draws button n in the attribute (AttrText: the normal look with its letter in HotFore).
void DrawButton(int16_t n, int16_t attr);
// Draws buttons first to last in their normal look.
void DrawButtons(int16_t first, int16_t last);

}  // namespace qvt
