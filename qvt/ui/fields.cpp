// Field defaults from the language file, and the settings block spread over the option fields.
#include "qvt/ui/fields.h"

#include "console/strings.h"
#include "qvt/state/state.h"
#include "qvt/ui/pushpop.h"
#include "qvt/ui/rdef2.h"

namespace qvt {

namespace {
constexpr int16_t kFirstLine = 8, kLastLine = 17;

struct Slice {
  int16_t field;
  size_t pos, width;  // 0-based position in the block
  bool answer;        // held as a position in the yes/no letters of text 40
};
constexpr Slice kSettings[] = {
    {2, 0, 2, false},   {3, 2, 2, false},   {4, 4, 2, false},   {5, 6, 2, false},
    {6, 8, 2, false},   {7, 10, 2, false},  {23, 12, 2, false}, {24, 14, 1, false},
    {41, 15, 1, false}, {42, 16, 1, true},  {43, 17, 1, false}, {44, 18, 3, false},
    {45, 21, 1, true},  {46, 22, 3, false},
};
}  // namespace

void ResetField(int16_t n) {
  for (int16_t f = kFirstLine; f <= kLastLine; ++f) {
    PUSHVAL(FieldDefs[size_t(f)].length);
    FieldDefs[size_t(f)].length = LineFieldLength;
  }
  GETFLD(n);
  for (int16_t f = kLastLine; f >= kFirstLine; --f) POPVAL(FieldDefs[size_t(f)].length);
}

void SetField(int16_t n, const std::string& text) {
  std::string value = text;
  value.resize(size_t(std::max<int16_t>(FieldDefs[size_t(n)].length, 0)), ' ');
  FieldValues[size_t(n)] = value;
}

void SettingsToFields(const std::string& block) {
  const std::string& letters = UiText[40];
  for (const Slice& s : kSettings) {
    std::string part = s.pos < block.size() ? block.substr(s.pos, s.width) : std::string();
    if (s.answer) {
      int16_t at = console::ParseNumber(part);
      part = at >= 1 && size_t(at) <= letters.size() ? letters.substr(size_t(at) - 1, 1) : " ";
    }
    SetField(s.field, part);
  }
}

}  // namespace qvt
