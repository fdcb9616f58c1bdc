// The characters printers put on paper for the bytes of a job: code page 437 (the Epson's
// graphics table and the LaserJet's PC-8), Roman-8, and the Epson international sets.
#pragma once

#include <cstdint>
#include <string>

namespace preview {

// The character of a printable byte (32-255, 127 excepted) in code page 437.
char32_t Cp437(uint8_t byte);
// The character of a byte in Roman-8; 0 for the bytes it leaves without one (128-159, 255).
char32_t Roman8(uint8_t byte);
// What international set n (ESC R n) prints for an ASCII byte; the byte itself where the set
// keeps it, and for sets the printer does not have.
char32_t EpsonNational(int set, uint8_t byte);
// A character's UTF-8 bytes added to out.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace preview
