// Answers to questions: the typed letter's place among the answer letters, Esc as 27, any
// other answer asked again with message 3, and a message pending before the question kept.
#include "qvt/ui/answer2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "qvt/state/state.h"

namespace {

constexpr int16_t kEscLeaves = 0x0008, kValid = 0x0002;

class Answer : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    script = &pc::UseHeadless();
    qvt::MsgText[3] = "Not possible here";
    qvt::MsgText[41] = "No label file";
    // A one-character answer field that keeps the case it is typed in.
    qvt::FieldDefs[5] = {12, 40, 1, int16_t(kValid | kEscLeaves), 0};
    qvt::FieldValues[5] = " ";
    // Row 3 as each key of the script arrives.
    pc::kbd::SetKeyHook([this](const pc::kbd::KeyEvent&) {
      std::string row;
      for (int col = 29; col < 46; ++col) row += char(pc::video::Page()[2 * 160 + col * 2]);
      message_line.push_back(row);
      return false;
    });
  }

  int16_t Ask(const std::string& answers) {
    int16_t field = 5;
    std::string letters = answers;
    return qvt::ANSWER2(field, letters);
  }

  pc::Headless* script = nullptr;
  std::vector<std::string> message_line;
};

TEST_F(Answer, ThePlaceOfTheTypedLetterOrEsc) {
  struct Case {
    const char* keys;
    int16_t result;
  } cases[] = {{"y\r", 1}, {"Y\r", 1}, {"n\r", 2}, {"N\r", 2}, {"\x1b", 27}, {"y\x1b", 27}};
  for (const Case& c : cases) {
    SetUp();
    script->Type(c.keys);
    EXPECT_EQ(Ask("YN"), c.result) << c.keys;
    EXPECT_TRUE(script->ScriptDone()) << c.keys;
  }
}

TEST_F(Answer, AnyOtherAnswerIsAskedAgainWithMessage3) {
  for (const char* wrong : {"x\r", "\r"}) {
    SetUp();
    script->Type(wrong).Pause(2).Type("n\r");
    EXPECT_EQ(Ask("YN"), 2) << wrong;
    ASSERT_GE(message_line.size(), 3u);
    // When the second answer is typed, the first has been refused.
    EXPECT_EQ(message_line[message_line.size() - 2], "Not possible here") << wrong;
  }
}

TEST_F(Answer, AMessagePendingBeforeTheQuestionIsPendingAfterIt) {
  qvt::MsgNum = 41;
  script->Type("q\r").Pause(2).Type("y\r");
  EXPECT_EQ(Ask("YN"), 1);
  EXPECT_EQ(qvt::MsgNum, 41);
}

}  // namespace
