// ANSWER2: a question answered with one of its letters in a one-character field.
#include "qvt/ui/answer2.h"

#include "console/strings.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/pushpop.h"
#include "qvt/ui/scnsdvr.h"

namespace qvt {

namespace {

constexpr int16_t kEsc = 27;
constexpr int16_t kMsgAnswerNotPossible = 3;

// 1-based position of the typed answer among the answer letters, in either case; 0 for an
// answer that is not one of them. An empty field is no answer at all.
int16_t AnswerPosition(const std::string& typed, const std::string& answers) {
  if (typed.empty()) return 0;
  size_t at = answers.find(console::Capitals(typed));
  return at == std::string::npos ? 0 : int16_t(at + 1);
}

}  // namespace

int16_t ANSWER2(int16_t& field, std::string& answers) {
  // The question has its own messages; one that was pending before it is shown afterwards.
  PUSHVAL(MsgNum);
  int16_t k = 0;
  while (k == 0) {
    DISPFLD2(field, field);
    EDITFLD(field);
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
