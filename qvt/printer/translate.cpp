// Style marks and national characters in label lines, for both printer types.
#include "qvt/printer/translate.h"

#include <cstring>
#include <string_view>

#include "qvt/printer/national.h"
#include "qvt/state/state.h"

namespace qvt {

SymbolSet SymbolSetInForce = SymbolSet::kPc8;

namespace {

constexpr int16_t kMsgBadStyleMark = 50;

bool IsDigit(const std::string& text, size_t i) {
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The printer's string for a mark's style word. On the LaserJet the mark's symbol set is the
// one of the characters after it.
std::string MarkSequence(int16_t word) {
  if (PrinterType != 1) return StyleSequence(word);
  SymbolSetInForce = SymbolSetOf(word);
  return LaserJetStyle(word);
}

// The text with each mark replaced by its string and the text around the marks by what
// append_plain adds of it, called before the mark behind it is done; all added to out. Gives
// the text's printed length (PrintedLength), found on the way.
template <typename AppendPlain>
int16_t Translate(std::string& out, const std::string& text, int16_t run_word,
                  AppendPlain append_plain) {
  const std::string_view view = text;
  size_t pos = 0, length = text.size();
  while (auto mark = NextStyleMark(text, pos, run_word)) {
    if (mark->word < 0) {
      MsgNum = kMsgBadStyleMark;
      break;
    }
    append_plain(out, view.substr(pos, mark->at - pos));
    out += MarkSequence(mark->word);
    length -= mark->length;
    pos = mark->at + mark->length;
  }
  append_plain(out, view.substr(pos));
  return int16_t(length);
}

// Whether the text holds neither a "~" nor a character of the code page's upper half, where
// the national characters all lie: then it prints as it is. Eight bytes at a time, as most
// label lines are such text.
bool Plain(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101, kUpperHalf = 0x8080808080808080;
  constexpr uint64_t kTildes = uint64_t('~') * kOnes;
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t eight;
    std::memcpy(&eight, text.data() + at, 8);
    const uint64_t tildes_gone = eight ^ kTildes;  // a zero byte where a "~" stood
    if ((eight | ((tildes_gone - kOnes) & ~tildes_gone)) & kUpperHalf) return false;
  }
  for (; at < text.size(); ++at)
    if (uint8_t(text[at]) >= 0x80 || text[at] == '~') return false;
  return true;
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
  out.reserve(text.size());
  Translate(out, text, run_word, [](std::string& to, std::string_view plain) { to += plain; });
  return out;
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

int16_t AppendForPrinter(std::string& out, const std::string& text, int16_t run_word) {
  // Most label lines hold neither a mark nor a national character: they go as they are.
  if (Plain(text)) {
    out += text;
    return int16_t(text.size());
  }
  return Translate(out, text, run_word, [](std::string& to, std::string_view plain) {
    AppendNationalCharacters(to, plain, SymbolSetInForce);
  });
}

std::string TranslateForPrinter(const std::string& text, int16_t run_word) {
  std::string out;
  out.reserve(text.size());
  AppendForPrinter(out, text, run_word);
  return out;
}

}  // namespace qvt
