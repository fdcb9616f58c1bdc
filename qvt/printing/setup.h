// The set-up screen (main-menu choice 2): the label format and the program options in one
// form, each value checked as the cursor leaves it and the whole set again at the end, then
// saved on request into QVT.CFG and into the selected label file.
#pragma once

#include <cstdint>

namespace qvt {

// Runs the screen and returns to the main menu with its message pending: 9 when the values
// failed the full check (SettingsValid 0), else what saving them posted (SettingsValid -1).
void SetupScreen();
// The field loop: fields 2-7, 23, 24, 41-44 and 46, round and round until Esc in a field that
// is acceptable; Up goes back one field. An unacceptable field keeps the cursor, even against
// Up and Esc. The layout values take effect as each field is left.
void SetupEntry();
// -1 when the whole set passes: the layout values in force and the option fields as they
// stand, so values that came from a file and were never edited are tested too; else 0.
int16_t ValidateSettings();

}  // namespace qvt
