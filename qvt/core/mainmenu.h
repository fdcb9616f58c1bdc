// The main screen with its bar of nine commands, and the small helpers of the main module
// that many screens use.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// The main loop: each pass rebuilds the main screen, runs the bar of buttons 11-19 and the
// command chosen. Never returns; the quit command ends the program.
[[noreturn]] void MainMenu();

// Writes text n as lines split at "~", one row each from row, col on; an empty piece leaves
// its row as it is.
void ShowText(int16_t n, int16_t row, int16_t col, int16_t attr);
// Draws buttons first to last in their normal look.
void DrawButtons(int16_t first, int16_t last);
// Takes the label format from the layout fields 2-7, 23 and 24 into LabelFormat.
void ApplyLayout();
// No label file is selected any more: the name of the one that was (gone or gone bad) stays
// in field 26, LabelName becomes text 4 and LabelDir the empty text.
void DeselectLabelFile();
// The file in the current directory or along the DOS PATH, as the full name it was found
// under; empty when it is nowhere.
std::string FindOnPath(const std::string& name);

}  // namespace qvt
