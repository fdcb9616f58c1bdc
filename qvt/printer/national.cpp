// The national characters: where the Epson's international sets and HP's Roman-8 keep them.
#include "qvt/printer/national.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr char kEsc = 27;

// A code-page-437 character, the Epson international set (1 France, 2 Germany, 3 United
// Kingdom, 4 Denmark, 7 Spain, 8 Japan) and its code there, and its code in Roman-8. Roman-8
// has no peseta sign: a "P" stands for it. 437's 0xED, printed as O slash by the Epson's
// Danish set, is Roman-8's O slash too.
struct NationalCharacter {
  uint8_t byte, set, code, roman8;
};
constexpr std::array<NationalCharacter, 24> NationalTable = {{
    {0x81, 2, 125, 0xCF},  // u umlaut
    {0x82, 1, 123, 0xC5},  // e acute
    {0x84, 2, 123, 0xCC},  // a umlaut
    {0x85, 1, 64, 0xC8},   // a grave
    {0x86, 4, 125, 0xD4},  // a ring
    {0x87, 1, 92, 0xB5},   // c cedilla
    {0x8A, 1, 125, 0xC9},  // e grave
    {0x8E, 2, 91, 0xD8},   // A umlaut
    {0x8F, 4, 93, 0xD0},   // A ring
    {0x91, 4, 123, 0xD7},  // ae
    {0x92, 4, 91, 0xD3},   // AE
    {0x94, 2, 124, 0xCE},  // o umlaut
    {0x97, 1, 124, 0xCB},  // u grave
    {0x99, 2, 92, 0xDA},   // O umlaut
    {0x9A, 2, 93, 0xDB},   // U umlaut
    {0x9C, 3, 35, 0xBB},   // pound sign
    {0x9D, 8, 92, 0xBC},   // yen sign
    {0x9E, 7, 35, 'P'},    // peseta sign
    {0xA5, 7, 92, 0xB6},   // N tilde
    {0xA8, 7, 93, 0xB9},   // inverted question mark
    {0xAD, 7, 91, 0xB8},   // inverted exclamation mark
    {0xE1, 2, 126, 0xDE},  // sharp s
    {0xED, 4, 92, 0xD2},   // O slash
    {0xF8, 1, 91, 0xB3},   // degree sign
}};

// Where each byte stands in the table; -1 for a byte it does not hold.
constexpr std::array<int8_t, 256> NationalIndex() {
  std::array<int8_t, 256> index{};
  index.fill(-1);
  for (size_t i = 0; i < NationalTable.size(); ++i) index[NationalTable[i].byte] = int8_t(i);
  return index;
}
constexpr std::array<int8_t, 256> kNationalIndex = NationalIndex();

// Where the first national character at or after at stands, else the text's end. They all lie
// in the code page's upper half, so a run of plain ASCII, most of a label line, is passed over
// eight bytes at a time.
size_t NextNational(std::string_view text, size_t at) {
  constexpr uint64_t kUpperHalf = 0x8080808080808080;
  while (at < text.size()) {
    uint64_t eight;
    if (at + 8 <= text.size()) {
      std::memcpy(&eight, text.data() + at, 8);
      if ((eight & kUpperHalf) == 0) {
        at += 8;
        continue;
      }
    }
    if (kNationalIndex[uint8_t(text[at])] >= 0) return at;
    ++at;
  }
  return at;
}

}  // namespace

void AppendNationalCharacters(std::string& out, std::string_view text, SymbolSet symbols) {
  for (size_t at = 0; at < text.size(); ++at) {
    // The bytes up to the next national character are printed as they are, in one piece.
    const size_t from = at;
    at = NextNational(text, at);
    out.append(text.data() + from, at - from);
    if (at == text.size()) break;
    const char c = text[at];
    const NationalCharacter& n = NationalTable[size_t(kNationalIndex[uint8_t(c)])];
    if (PrinterType != 1)
      out.append({kEsc, 'R', char(n.set), char(n.code), kEsc, 'R', 0});
    else
      out += symbols == SymbolSet::kRoman8 ? char(n.roman8) : c;
  }
}

std::string NationalCharacters(const std::string& text, SymbolSet symbols) {
  std::string out;
  out.reserve(text.size());
  AppendNationalCharacters(out, text, symbols);
  return out;
}

}  // namespace qvt
