// The saved state file QVT.SAV in the program directory: the form editor's block clipboard
// (BlockRows 1-10), kept from one run of the program to the next.
#pragma once

namespace qvt {

// Reads at most 10 lines, the first 60 characters of each, into BlockRows 1..n; BlockFull
// becomes -1 when there was at least one. Without the file nothing changes.
void LoadBlockClipboard();
// Writes BlockRows 1 to the last entry, one CR LF line each, when BlockFull is not 0.
void SaveBlockClipboard();

}  // namespace qvt
