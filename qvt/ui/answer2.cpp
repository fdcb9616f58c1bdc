// ANSWER2: a question answered with one of its letters in a one-character field.
#include "qvt/ui/answer2.h"

#include <vector>

#include "console/strings.h"
#include "platform/video.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/hotspots.h"
#include "qvt/ui/pushpop.h"
#include "qvt/ui/scnsdvr.h"

namespace qvt {

namespace {

constexpr int16_t kEsc = 27, kEnter = 13;
constexpr int16_t kMsgAnswerNotPossible = 3;

// 1-based position of the typed answer among the answer letters, in either case; 0 for an
// answer that is not one of them. An empty field is no answer at all.
int16_t AnswerPosition(const std::string& typed, const std::string& answers) {
  if (typed.empty()) return 0;
  size_t at = answers.find(console::Capitals(typed));
  return at == std::string::npos ? 0 : int16_t(at + 1);
}

// The answer letters the question shows on the field's row, each standing alone between
// brackets and strokes as in "(Y/N)": a click on one is Enter with that answer. letters gets
// the answer of each spot.
std::vector<HotSpot> LetterSpots(int16_t field, const std::string& answers, std::string& letters) {
  std::vector<HotSpot> spots;
  const int16_t row = FieldDefs[size_t(field)].row;
  if (row < 1 || row > pc::video::kRows) return spots;
  const uint8_t* line = pc::video::Page() + (row - 1) * pc::video::kColumns * 2;
  auto at = [line](int col) { return char(line[(col - 1) * 2]); };
  for (int16_t col = 2; col < pc::video::kColumns; ++col) {
    const char c = at(col), before = at(col - 1), after = at(col + 1);
    if (answers.find(c) == std::string::npos || (before != '(' && before != '/') ||
        (after != '/' && after != ')'))
      continue;
    spots.push_back({row, col, 1, "\r"});
    letters += c;
  }
  return spots;
}

}  // namespace

int16_t ANSWER2(int16_t& field, std::string& answers) {
  // The question has its own messages; one that was pending before it is shown afterwards.
  PUSHVAL(MsgNum);
  std::string clicked_letters;
  HotSpots spots(LetterSpots(field, answers, clicked_letters));
  int16_t k = 0;
  while (k == 0) {
    DISPFLD2(field, field);
    EDITFLD(field);
    if (KeyCode == kEnter && ClickedHotSpot() >= 0) {
      SetField(field, std::string(1, clicked_letters[size_t(ClickedHotSpot())]));
      DISPFLD2(field, field);
    }
    k = AnswerPosition(FieldValues[size_t(field)], answers);
    if (KeyCode == kEsc) k = kEsc;
    if (k == 0) {
      MsgNum = kMsgAnswerNotPossible;
      DISPMSG();
    }
  }
  POPVAL(MsgNum);
  return k;
}

}  // namespace qvt
