// The record screen run with its bar of buttons from a key script, as the main menu opens it.
#include "qvt/labels/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "qvt/state/filer.h"
#include "records_fixture.h"
#include "refusing_disk.h"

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
  pc::dos::SetFreeBytes(2, 1234567);
  EXPECT_FALSE(RunScreen());
  pc::dos::SetFreeBytes(2, -1);
  EXPECT_EQ(Text(3, 7, int(qvt::UiText[42].size())), qvt::UiText[42]);
  EXPECT_EQ(Text(4, 6, 14), qvt::UiText[71] + "  1 /  3");
  const std::string free_text = qvt::UiText[72] + " 1234567 ";
  EXPECT_EQ(Text(4, 40, int(free_text.size())), free_text);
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

// Where the button whose caption starts with the letter stands (buttons from..to).
std::pair<int, int> ButtonCell(char letter, int from, int to) {
  for (int b = from; b <= to; ++b)
    if (qvt::ButtonCaptions[size_t(b)][0] == letter)
      return {qvt::ButtonDefs[size_t(b)][1], qvt::ButtonDefs[size_t(b)][2]};
  ADD_FAILURE() << "no button " << letter;
  return {0, 0};
}

// A click on a button of the main menu or of the record screen carries it out as its letter
// and Enter do; a click beside the buttons does nothing.
TEST_F(RecordScreen, AClickOnAButtonCarriesItOut) {
  auto [labels_row, labels_col] = ButtonCell('L', 11, 19);
  script->Click(10, 40).Click(labels_row, labels_col - 1).Pause(1).Click(labels_row, labels_col);
  std::vector<std::string> heading;
  pc::kbd::SetKeyHook([&](const pc::kbd::KeyEvent&) {
    heading.push_back(Text(3, 7, int(qvt::UiText[42].size())));
    return false;
  });
  EXPECT_FALSE(Run(qvt::MainMenu));
  pc::kbd::SetKeyHook({});
  ASSERT_EQ(heading.size(), 3u);
  EXPECT_NE(heading[2], qvt::UiText[42]) << "two clicks beside the buttons did nothing";
  EXPECT_FALSE(Showing(3));
  EXPECT_EQ(Text(3, 7, int(qvt::UiText[42].size())), qvt::UiText[42]);
  EXPECT_EQ(Text(4, 6, 14), qvt::UiText[71] + "  1 /  3");

  auto [next_row, next_col] = ButtonCell('N', 1, 10);
  script->Pause(1).Click(next_row, next_col + 1).Pause(1).Click(next_row, next_col);
  EXPECT_FALSE(RunScreen());
  EXPECT_EQ(Text(4, 6, 14), qvt::UiText[71] + "  3 /  3");
  EXPECT_EQ(Text(6, 14, 5), "Carol");
}

// A click on an answer letter of a question answers it; one beside the letters does not.
TEST_F(RecordScreen, AClickOnAnAnswerLetterAnswersTheQuestion) {
  const int yes = 10 + int(qvt::UiText[77].find("(Y/N)")) + 1;
  const std::string question = qvt::UiText[77];
  struct Case {
    std::vector<int> columns;  // clicked on row 18
    bool left, still_asked;
  } cases[] = {
      {{yes}, true, false},
      {{yes + 2}, false, false},  // N: the changes stay
      {{yes - 1, yes + 1, yes + 3, 34}, false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    script->Type("e\r").Type("Z").Key(keys::kEsc).Type("r\r");
    for (int col : c.columns) script->Pause(1).Click(18, col);
    SCOPED_TRACE(c.columns.front());
    ASSERT_EQ(RunScreen(), c.left);
    if (c.left) continue;
    EXPECT_EQ(qvt::EditState, qvt::kLinesChanged);
    EXPECT_EQ(Text(18, 10, int(question.size())) == question, c.still_asked);
    EXPECT_FALSE(Showing(3));
  }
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

// Leaving on a disk filled to its last byte: the index cannot be written, so the screen
// stays with message 14, the old index and no scratch file, and the marks are not lost; once
// there is room the next Return writes them and leaves.
TEST_F(RecordScreen, LeavingOnAFullDiskKeepsTheScreenUntilThereIsRoom) {
  qvttest::SmallDisk disk;
  QVT_MOUNT_SMALL_DISK_OR_SKIP(disk, Host("LABELS"));
  MakeLabelFile("SCREEN", {{"B", {"Bert", "Bath"}}, {"A", {"Anne", "Ayr"}}, {"C", {"Carol"}}});
  const std::string index = IndexFile();
  disk.Fill();
  bool refused = false;
  pc::kbd::SetKeyHook([&](const pc::kbd::KeyEvent&) {
    // The key after the first Return: the user has made room.
    if (!refused && Showing(14)) {
      refused = true;
      EXPECT_EQ(Text(3, 7, int(qvt::UiText[42].size())), qvt::UiText[42]);
      EXPECT_EQ(IndexFile(), index);
      EXPECT_FALSE(std::filesystem::exists(Host("LABELS/$-KURO-$.$IX")));
      disk.Free();
    }
    return false;
  });
  script->Type("n\r").Type("m\r").Type("t\r").Type("r\r").Pause(1).Type("r\r");
  EXPECT_TRUE(RunScreen());
  EXPECT_TRUE(refused) << "the first Return left the screen";
  EXPECT_TRUE(script->ScriptDone());
  EXPECT_TRUE(errors.empty()) << "the program's error handler was reached";
  qvt::IndexLoaded = false;
  ASSERT_TRUE(qvt::CheckDataFile());
  ASSERT_TRUE(qvt::LoadIndex());
  EXPECT_LT(qvt::IndexAddresses[2], 0);
}

// Deleting a record and leaving where the disk now refuses the index (made read-only while the
// screen was open): the screen stays with the message that says why, and the old index with it.
TEST_F(RecordScreen, LeavingWhereTheIndexIsRefusedSaysWhyAndKeepsTheOldIndex) {
  const std::filesystem::path index_file = Host("LABELS/SCREEN.IDX");
  struct Case {
    const char* what;
    std::function<void()> refuse, allow;
    int16_t message;
    rlim_t file_limit = 0;  // other than 0: the run is a child's whose files may not grow past it
  };
  const Case cases[] = {
      {"a read-only index",
       [&] { std::filesystem::permissions(index_file, std::filesystem::perms(0444)); },
       [&] { std::filesystem::permissions(index_file, std::filesystem::perms(0644)); }, 16},
      {"a drive marked read-only", [] { pc::Machine().drives['C'].readonly = true; },
       [] { pc::Machine().drives['C'].readonly = false; }, 39},
      {"an index that may not grow", [] {}, [] {}, 14, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeLabelFile("SCREEN", {{"B", {"Bert", "Bath"}}, {"A", {"Anne", "Ayr"}}, {"C", {"Carol"}}});
    const std::string index = IndexFile();
    script->Type("n\r").Pause(1).Type("d\r").Type("y\r").Pause(1).Type("r\r");
    auto stays = [this, message = c.message] {
      return !RunScreen() && Showing(message) &&
             Text(3, 7, int(qvt::UiText[42].size())) == qvt::UiText[42];
    };
    // The disk turns against the index as the user presses the key that leaves.
    bool refused = false;
    pc::kbd::SetKeyHook([&](const pc::kbd::KeyEvent& key) {
      if (!refused && (key.word & 0xFF) == 'r') {
        refused = true;
        c.refuse();
      }
      return false;
    });
    const bool stayed = c.file_limit == 0
                            ? stays()
                            : qvttest::InChild([&] { qvttest::LimitFileSize(c.file_limit); },
                                               [&] { return stays() ? 1 : 0; }) == 1;
    pc::kbd::SetKeyHook(nullptr);
    c.allow();
    ASSERT_TRUE(stayed) << "the screen did not stay as it should";
    EXPECT_EQ(IndexFile(), index);
    EXPECT_FALSE(std::filesystem::exists(Host("LABELS/$-KURO-$.$IX")));
    EXPECT_TRUE(errors.empty());
    script = &pc::UseHeadless();
  }
}

// A file whose data file is no label file ends the screen at once with the store's message.
TEST_F(RecordScreen, AFileThatIsNoLabelFileIsNotOpened) {
  WriteFile("LABELS/SCREEN.LBL", "just some text\r\n");
  EXPECT_TRUE(RunScreen());
  EXPECT_FALSE(qvt::IndexLoaded);
  EXPECT_EQ(qvt::MsgNum, qvt::kMsgNotLabelFile);
}

}  // namespace
