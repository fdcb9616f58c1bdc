// HELPGEN's dialogue: the two file names, their checks, and the conversion with its count.
#pragma once

namespace helpgen {

// The whole program: clears the screen, asks for the help file and the manual file, checks
// them and writes the manual, then ends after its final message. Always returns 0.
int HelpGen();

}  // namespace helpgen
