// The record screen: the record on the screen with its status lines, and the bar of ten
// buttons that step, mark, find, add, save, edit, print, delete and leave.
#pragma once

namespace qvt {

// Runs the record screen until its exit button; returns to the main screen.
void RecordScreen();

}  // namespace qvt
