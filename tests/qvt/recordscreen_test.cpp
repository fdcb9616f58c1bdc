// The record screen run with its bar of buttons from a key script, as the main menu opens it.
#include "qvt/labels/recordscreen.h"

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "qvt/state/filer.h"
#include "records_fixture.h"

namespace {

namespace keys = pc::keys;
using qvttest::RecordsTest;

class RecordScreen : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    UseFormat(36, 7);
    MakeLabelFile("SCREEN", {{"B", {"Bert", "Bath"}}, {"A", {"Anne", "Ayr"}}, {"C", {"Carol"}}});
  }
};

TEST_F(RecordScreen, OpensOnTheFirstRecordInKeyOrderWithItsStatus) {
  qvt::MsgNum = 0;
  EXPECT_FALSE(RunScreen());
  EXPECT_EQ(Text(3, 7, int(qvt::UiText[42].size())), qvt::UiText[42]);
  EXPECT_EQ(Text(4, 6, 14), qvt::UiText[71] + "  1 /  3");
  const std::string free_text = qvt::UiText[72] + " ";
  EXPECT_EQ(Text(4, 40, int(free_text.size())), free_text);
  EXPECT_NE(Text(4, 40 + int(free_text.size()), 1), " ");
  for (int k = 1; k <= 7; ++k)
    EXPECT_EQ(Text(5 + k, 2, 9), qvt::UiText[41] + "  " + std::to_string(k) + ":");
  EXPECT_EQ(Text(13, 2, 9), std::string(9, ' '));  // line 8 is not part of the format
  EXPECT_EQ(Text(6, 14, 5), "Anne ");
  EXPECT_EQ(Text(7, 14, 4), "Ayr ");
  EXPECT_FALSE(Showing(31));
  EXPECT_EQ(Text(24, 5, 4), qvt::ButtonCaptions[1]);
  EXPECT_EQ(Text(22, 2, int(qvt::UiText[160].size())), qvt::UiText[160]);
}

// The print button opens the print box, here left at once with Esc.
TEST_F(RecordScreen, ButtonsRunTheirCommands) {
  script->Type("n\r").Pause(1).Type("n\r").Pause(1).Type("p\r").Pause(1).Key(keys::kEsc);
  EXPECT_FALSE(RunScreen());
  EXPECT_EQ(Text(4, 6, 14), qvt::UiText[71] + "  3 /  3");
  EXPECT_EQ(Text(6, 14, 5), "Carol");
  EXPECT_FALSE(WasShown(33));
  EXPECT_EQ(Text(18, 4, 20), std::string(20, ' '));
  // The bar comes back on the button used last.
  EXPECT_EQ(Attr(24, 53), qvt::AttrField);
}

TEST_F(RecordScreen, LeavingWithUnsavedChangesAsksFirst) {
  const std::string index = IndexFile();
  script->Type("e\r").Type("Z").Key(keys::kEsc).Type("r\r").Type("n\r");
  EXPECT_FALSE(RunScreen());
  EXPECT_EQ(qvt::EditState, qvt::kLinesChanged);
  EXPECT_TRUE(qvt::IndexLoaded);
  EXPECT_EQ(Text(3, 7, int(qvt::UiText[42].size())), qvt::UiText[42]);

  MakeLabelFile("SCREEN", {{"B", {"Bert", "Bath"}}, {"A", {"Anne", "Ayr"}}, {"C", {"Carol"}}});
  script->Pause(1).Type("e\r").Type("Z").Key(keys::kEsc).Type("r\r").Type("y\r");
  EXPECT_TRUE(RunScreen());
  EXPECT_FALSE(qvt::IndexLoaded);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotData), 0);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotIndex), 0);
  EXPECT_EQ(IndexFile(), index);  // nothing changed, nothing written
}

TEST_F(RecordScreen, MarksReachTheIndexFileWhenTheScreenIsLeft) {
  script->Type("n\r").Type("m\r").Type("t\r").Type("r\r");
  EXPECT_TRUE(RunScreen());
  qvt::IndexLoaded = false;
  ASSERT_TRUE(qvt::CheckDataFile());
  ASSERT_TRUE(qvt::LoadIndex());
  EXPECT_EQ(Keys(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_GT(qvt::IndexAddresses[1], 0);
  EXPECT_LT(qvt::IndexAddresses[2], 0);
  EXPECT_GT(qvt::IndexAddresses[3], 0);
}

// An index that cannot be written keeps the screen open, so the marks are not lost; the next
// Return writes it.
TEST_F(RecordScreen, AnIndexThatCannotBeWrittenKeepsTheScreenOpen) {
  script->Type("n\r").Type("m\r").Type("t\r").Type("r\r").Type("r\r");
  std::vector<int16_t> raised;
  pc::ScopedErrorHandler resume([&](int16_t code) {
    raised.push_back(code);
    return pc::ErrorAction::Resume;
  });
  pc::dos::FailNthWrite(1, pc::kErrDiskFull);
  EXPECT_TRUE(RunScreen());
  EXPECT_EQ(raised, std::vector<int16_t>{pc::kErrDiskFull});
  EXPECT_TRUE(script->ScriptDone()) << "the first Return left the screen";
  qvt::IndexLoaded = false;
  ASSERT_TRUE(qvt::CheckDataFile());
  ASSERT_TRUE(qvt::LoadIndex());
  EXPECT_LT(qvt::IndexAddresses[2], 0);
}

// A file whose data file is no label file ends the screen at once with the store's message.
TEST_F(RecordScreen, AFileThatIsNoLabelFileIsNotOpened) {
  WriteFile("LABELS/SCREEN.LBL", "just some text\r\n");
  EXPECT_TRUE(RunScreen());
  EXPECT_FALSE(qvt::IndexLoaded);
  EXPECT_EQ(qvt::MsgNum, qvt::kMsgNotLabelFile);
}

}  // namespace
