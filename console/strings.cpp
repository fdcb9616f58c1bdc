// The string, list and number primitives: tokens, trimming, capitals, padding, parsing, list
// search.
#include "console/strings.h"

#include <algorithm>
#include <string_view>

#include "platform/errors.h"
#include "platform/memory.h"

namespace console {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\0';
}
char Capital(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// True when list[first .. first + n - 1] exists; otherwise raises "index outside a list".
bool InsideList(const std::vector<std::string>& list, int first, int n) {
  if (n <= 0 || (first >= 0 && size_t(first) + size_t(n) <= list.size())) return true;
  pc::RaiseError(pc::kErrSubscript);
  return false;
}

// Pattern at text[begin]: "?" stands for any character; fold turns text bytes into what the
// pattern is compared with.
template <typename Fold>
bool MatchesAt(std::string_view text, size_t begin, std::string_view pattern, Fold fold) {
  for (size_t k = 0; k < pattern.size(); ++k)
    if (pattern[k] != '?' && pattern[k] != fold(text[begin + k])) return false;
  return true;
}

}  // namespace

std::string Capitals(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), Capital);
  return text;
}

void Increment(int16_t& value) {
  value = int16_t(uint16_t(value) + 1);
}
void Decrement(int16_t& value) {
  value = int16_t(uint16_t(value) - 1);
}
int16_t LargerOf(int16_t a, int16_t b) {
  return std::max(a, b);
}
int16_t SmallerOf(int16_t a, int16_t b) {
  return std::min(a, b);
}

int32_t PowerOfTwo(int16_t n) {
  return n >= 0 && n <= 31 ? int32_t(uint32_t(1) << n) : 0;
}

int16_t FirstCode(const std::string& text) {
  return text.empty() ? -1 : uint8_t(text[0]);
}

int16_t ParseNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;  // wraps like the 32-bit register it stands for
  for (; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    if (text[i] < '0' || text[i] > '9') break;
    value = value * 10 + uint32_t(text[i] - '0');
  }
  if (negative) value = 0u - value;
  return int16_t(uint16_t(value));
}

std::string TrimBlanks(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string NextToken(int16_t& position, const std::string& text, const std::string& delimiters) {
  std::string_view delims = std::string_view(delimiters).substr(0, 10);
  size_t start = position < 1 ? 0 : size_t(position - 1);
  if (start >= text.size()) {
    position = int16_t(start + 1);
    return "";
  }
  size_t word = start;
  while (word < text.size() && (IsBlank(text[word]) || text[word] == '\t')) ++word;
  size_t end = word;
  while (end < text.size() && delims.find(text[end]) == std::string_view::npos) ++end;
  position = int16_t(end < text.size() ? end + 2 : end + 1);
  return word < end ? text.substr(start, end - start) : "";
}

void ReplaceChar(std::string& text, const std::string& find, const std::string& replace) {
  if (text.empty() || find.empty() || replace.empty()) return;
  std::replace(text.begin(), text.end(), find[0], replace[0]);
}

int16_t FindLastWild(int16_t start, const std::string& text, const std::string& pattern) {
  if (pattern.empty() || pattern.size() > text.size()) return 0;
  int last = int(text.size() - pattern.size());  // 0-based begin of the last possible match
  if (start != -1) last = std::min(last, start - 1);
  for (int begin = last; begin >= 0; --begin)
    if (MatchesAt(text, size_t(begin), pattern, [](char c) { return c; }))
      return int16_t(begin + 1);
  return 0;
}

int16_t CharCodeAt(const std::string& text, int16_t position) {
  if (position < 1 || size_t(position) > text.size()) return -1;
  return uint8_t(text[size_t(position - 1)]);
}

void SetCharAt(std::string& text, int16_t position, int16_t code) {
  if (position >= 1 && size_t(position) <= text.size()) text[size_t(position - 1)] = char(code);
}

void SortStrings(std::vector<std::string>& list, int16_t first, int16_t count, int16_t direction) {
  if (count < 1 || !InsideList(list, first, count)) return;
  // std::string compares its bytes as unsigned codes, a prefix before the longer text; equal
  // elements are equal texts, so the order among them cannot be seen.
  auto begin = list.begin() + first, end = begin + count;
  if (direction == 0)
    std::sort(begin, end);
  else
    std::sort(begin, end, std::greater<>());
}

void RotateStrings(std::vector<std::string>& list, int16_t first, int16_t count) {
  if (count < 1 || !InsideList(list, first, count + 1)) return;
  for (int i = first; i < first + count; ++i) list[size_t(i)].swap(list[size_t(i) + 1]);
}

void FindInList(std::vector<std::string>& list, int16_t first, int16_t& count,
                std::string& pattern) {
  pattern = Capitals(pattern);
  int elements = count + 1;
  count = -1;
  if (!InsideList(list, first, elements)) return;
  for (int i = 0; i < elements; ++i) {
    const std::string& element = list[size_t(first + i)];
    for (size_t begin = 0; begin + pattern.size() <= element.size(); ++begin) {
      if (MatchesAt(element, begin, pattern, Capital)) {
        count = int16_t(i);
        return;
      }
    }
  }
}

int16_t LastNonEmpty(const std::vector<std::string>& list, int16_t element, int16_t count) {
  if (count < 1 || !InsideList(list, element - count + 1, count)) return 0;
  for (int position = count; position >= 1; --position)
    if (!list[size_t(element - (count - position))].empty()) return int16_t(position);
  return 0;
}

void ShiftDown(uint16_t segment, uint16_t offset, int16_t type, int16_t count) {
  int size = type > 0                           ? type
             : type == kInteger                 ? 2
             : type == kLong || type == kSingle ? 4
             : type == kDouble                  ? 8
                                                : 0;
  if (size == 0 || count < 1) return;
  // Byte by byte from the start, so the overlapping move is safe and a run may cross from one
  // 64 KB segment (or memory region) into the next.
  uint32_t at = pc::mem::Linear(segment, offset);
  uint32_t bytes = uint32_t(count) * uint32_t(size);
  for (uint32_t i = 0; i < bytes; ++i)
    pc::mem::WriteLinear(at + i, pc::mem::ReadLinear(at + i + uint32_t(size)));
}

namespace {

// The digits of a date: each may follow one "/" or "-" and then one ".".
struct DateDigits {
  const std::string& text;
  size_t at = 0;

  bool AtEnd() const { return at >= text.size(); }
  bool Next(int& digit) {
    if (!AtEnd() && (text[at] == '/' || text[at] == '-')) ++at;
    if (!AtEnd() && text[at] == '.') ++at;
    if (AtEnd()) return false;
    digit = uint8_t(text[at++]) - '0';  // taken as it stands: no check that it is a digit
    return true;
  }
  // Two digits as a number; the text must go on after the first one.
  bool Pair(int& value) {
    int high, low;
    if (!Next(high) || AtEnd() || !Next(low)) return false;
    value = high * 10 + low;
    return true;
  }
};

}  // namespace

int16_t DayNumber(const std::string& date) {
  constexpr int16_t kBadDate = -32768;
  constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  DateDigits digits{date};
  int month, day, year;
  if (!digits.Pair(month) || digits.AtEnd() || month < 1 || month > 12) return kBadDate;
  if (!digits.Pair(day) || day < 1 || day > 31) return kBadDate;
  if (!digits.Pair(year)) return kBadDate;
  if (!digits.AtEnd()) {  // a four-digit year
    int low;
    if (!digits.Pair(low)) return kBadDate;
    year = year * 100 + low;
    if (year < 1900 || year > 2065) return kBadDate;
    year -= 1900;
  }
  // Leap days between 1980 and the start of the year, negative before 1980.
  int leaps = year >= 80 ? (year - 77) / 4 : (year - 80) / 4;
  int number = (year - 80) * 365 + leaps + kDaysBefore[month - 1] + day;
  if (year % 4 == 0 && month > 2) ++number;
  return int16_t(number);
}

}  // namespace console
