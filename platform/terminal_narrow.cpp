// Code page 437 narrowed to what any terminal shows: the VT100 line-drawing set and ASCII.
#include "platform/terminal_narrow.h"

namespace pc::term {

namespace {

// Codes 0-31, the glyphs of the control codes.
constexpr char kLow[] = " oo******oo*****><|!PS-|^v><L-^v";
// Codes 128-255: accents dropped, double lines as single ones.
constexpr char kHigh[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "asGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
// Codes 176-223, as the VT100 line-drawing set has them (' ': none).
constexpr char kFrames[] =
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0    ";

}  // namespace

char LineDrawingOf(uint8_t code) {
  if (code >= 176 && code < 224 && kFrames[code - 176] != ' ') return kFrames[code - 176];
  switch (code) {
    case 0x18:
      return '-';  // arrow up
    case 0x19:
      return '.';  // arrow down
    case 0x1A:
      return '+';  // arrow right
    case 0x1B:
      return ',';  // arrow left
    case 0x04:
      return '`';  // diamond
    case 0xF1:
      return 'g';  // plus or minus
    case 0xF2:
      return 'z';  // greater or equal
    case 0xF3:
      return 'y';  // less or equal
    case 0xF8:
      return 'f';  // degree
    case 0xE3:
      return '{';  // pi
    case 0x9C:
      return '}';  // pound sterling
    case 0xFE:
      return '~';  // bullet
    default:
      return 0;
  }
}

char AsciiOf(uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return '^';
  if (code < 128) return char(code);
  return kHigh[code - 128];
}

}  // namespace pc::term
