// Style marks and national characters in label lines, for both printer types.
#include "qvt/printer/translate.h"

#include <array>

#include "qvt/printer/styles.h"
#include "qvt/state/state.h"

namespace qvt {

namespace {

constexpr char kEsc = 27;
constexpr int16_t kMsgBadStyleMark = 50;

// A code-page-437 character the USA set lacks, with the Epson international set (1 France,
// 2 Germany, 3 United Kingdom, 4 Denmark, 7 Spain, 8 Japan) and its code there.
struct NationalCharacter {
  uint8_t byte, set, code;
};
constexpr std::array<NationalCharacter, 24> NationalTable = {{
    {0x81, 2, 125}, {0x82, 1, 123}, {0x84, 2, 123}, {0x85, 1, 64},  {0x86, 4, 125}, {0x87, 1, 92},
    {0x8A, 1, 125}, {0x8E, 2, 91},  {0x8F, 4, 93},  {0x91, 4, 123}, {0x92, 4, 91},  {0x94, 2, 124},
    {0x97, 1, 124}, {0x99, 2, 92},  {0x9A, 2, 93},  {0x9C, 3, 35},  {0x9D, 8, 92},  {0x9E, 7, 35},
    {0xA5, 7, 92},  {0xA8, 7, 93},  {0xAD, 7, 91},  {0xE1, 2, 126}, {0xED, 4, 92},  {0xF8, 1, 91},
}};

bool IsDigit(const std::string& text, size_t i) {
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// Where each byte stands in the table; -1 for a byte it does not hold.
constexpr std::array<int8_t, 256> NationalIndex() {
  std::array<int8_t, 256> index{};
  index.fill(-1);
  for (size_t i = 0; i < NationalTable.size(); ++i) index[NationalTable[i].byte] = int8_t(i);
  return index;
}
constexpr std::array<int8_t, 256> kNationalIndex = NationalIndex();

std::string NationalCharacters(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const int8_t i = kNationalIndex[uint8_t(c)];
    if (i < 0) {
      out += c;
      continue;
    }
    const NationalCharacter& n = NationalTable[size_t(i)];
    out += std::string{kEsc, 'R', char(n.set), char(n.code), kEsc, 'R', 0};
  }
  return out;
}

}  // namespace

std::optional<StyleMark> NextStyleMark(const std::string& text, size_t from, int16_t run_word) {
  const size_t k = text.find('~', from);
  if (k == std::string::npos) return std::nullopt;
  if (k + 1 < text.size() && text[k + 1] == '~') return StyleMark{k, 2, run_word};
  // A mark is judged by its own characters alone: a missing one is no digit.
  if (!IsDigit(text, k + 1) || !IsDigit(text, k + 2)) return StyleMark{k, 1, -1};
  const int16_t code = int16_t((text[k + 1] - '0') * 10 + (text[k + 2] - '0'));
  return StyleMark{k, 3, StyleWordOf(code)};
}

std::string ApplyStyleMarks(const std::string& text, int16_t run_word) {
  std::string out;
  size_t pos = 0;
  while (auto mark = NextStyleMark(text, pos, run_word)) {
    if (mark->word < 0) {
      MsgNum = kMsgBadStyleMark;
      break;
    }
    out += text.substr(pos, mark->at - pos) + StyleSequence(mark->word);
    pos = mark->at + mark->length;
  }
  return out + text.substr(pos);
}

int16_t PrintedLength(const std::string& text, int16_t run_word) {
  size_t length = text.size(), pos = 0;
  while (auto mark = NextStyleMark(text, pos, run_word)) {
    if (mark->word < 0) break;
    length -= mark->length;
    pos = mark->at + mark->length;
  }
  return int16_t(length);
}

std::string TranslateForPrinter(const std::string& text, int16_t run_word) {
  return NationalCharacters(ApplyStyleMarks(text, run_word));
}

}  // namespace qvt
