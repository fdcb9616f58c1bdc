// Stepping through the records in key order, the marks, and the question before unsaved
// changes are dropped.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "qvt/ui/dispmsg.h"
#include "records_fixture.h"

namespace {

namespace keys = pc::keys;
using qvttest::RecordsTest;

// Holds three one-line labels whose key order differs from the order they are listed in, and gives
// the tests a way to read and set marks as plain booleans.
class RecordView : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    UseFormat(36, 7);
    // Listed as B, A, C, while the key order is Anne, Bert, Carol: a step that followed the listed
    // order would show the wrong name.
    MakeLabelFile("VIEW", {{"B", {"Bert"}}, {"A", {"Anne"}}, {"C", {"Carol"}}});
  }
  // A mark is the sign of a record's entry in IndexAddresses: below 0 means marked. Entries count
  // from 1, so element 0 of the result belongs to record 1.
  static std::vector<bool> Marks() {
    std::vector<bool> marks;
    for (int16_t n = 1; n <= qvt::RecordCount; ++n)
      marks.push_back(qvt::IndexAddresses[size_t(n)] < 0);
    return marks;
  }
  // Takes the absolute value first, so setting a mark that is already there keeps it: -5 stays -5,
  // where a plain sign change would unmark it. The list must not be longer than RecordCount, or
  // entries behind the last record change too.
  static void SetMarks(const std::vector<bool>& marks) {
    for (size_t n = 1; n <= marks.size(); ++n)
      qvt::IndexAddresses[n] =
          marks[n - 1] ? -std::abs(qvt::IndexAddresses[n]) : std::abs(qvt::IndexAddresses[n]);
  }
};

TEST_F(RecordView, MarkAnswersSetTheMarks) {
  struct Case {
    const char* name;
    // Counts from 1 in key order, so 2 is Bert.
    int16_t current;
    std::vector<bool> before;
    // "t" flips the current record's mark; "a" copies the current record's mark, unflipped, to all
    // three.
    const char* answer;
    std::vector<bool> after;
    bool dirty;
  } cases[] = {
      {"this one gets the mark", 2, {false, false, true}, "t\r", {false, true, true}, true},
      {"this one loses it", 3, {false, false, true}, "T\r", {false, false, false}, true},
      {"all take the current's mark: unmarked",
       2,
       {true, false, true},
       "a\r",
       {false, false, false},
       true},
      {"all take the current's mark: marked",
       1,
       {true, false, false},
       "a\r",
       {true, true, true},
       true},
      {"Esc changes nothing", 2, {true, false, true}, "\x1b", {true, false, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenForCommands(c.current);
    SetMarks(c.before);
    // Cleared for each case, so that the true left by a marking case cannot pass for a change made
    // by Esc.
    qvt::IndexDirty = false;
    script->Type(c.answer);
    ASSERT_TRUE(Run(qvt::MarkRecords));
    EXPECT_EQ(Marks(), c.after);
    EXPECT_EQ(qvt::IndexDirty, c.dirty);
    const std::string& mark = qvt::UiText[22];
    // An unmarked record must show blanks as wide as the mark text, which catches a mark left on
    // the screen.
    EXPECT_EQ(Text(5, 14, int(mark.size())),
              c.after[size_t(c.current - 1)] ? mark : std::string(mark.size(), ' '));
    EXPECT_EQ(Text(20, 4, 10), std::string(10, ' '));  // the panel is gone
  }
}

TEST_F(RecordView, MarkWaitsUntilChangesAreSavedOrDropped) {
  OpenForCommands();
  script->Type("x").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(7); }));
  ASSERT_EQ(qvt::EditState, qvt::kLinesChanged);
  // The editor has used up "x" and Esc, so the script holds no answer for a question here.
  ASSERT_TRUE(Run(qvt::MarkRecords));  // asks nothing
  EXPECT_EQ(qvt::MsgNum, 2);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(qvt::EditState, qvt::kLinesChanged);
}

TEST_F(RecordView, StepsGoInKeyOrderAndStopAtBothEnds) {
  OpenForCommands();
  std::vector<std::string> seen;
  // Button 3 steps forward and 1 back. From Anne, the third 3 finds no record after Carol and the
  // last 1 none before Anne.
  for (int16_t button : {3, 3, 3, 1, 1, 1}) {
    qvt::DISPMSG();  // an empty message line before each step
    ASSERT_TRUE(Run([button] { qvt::StepRecord(button); }));
    // The "!" records that message 6 came up, which happens just at the two ends. Without the
    // emptied message line, the step back to Bert would still find the message from Carol.
    seen.push_back(Line(1) + (Showing(6) ? "!" : ""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Bert", "Carol", "Carol!", "Bert", "Anne", "Anne!"}));
  EXPECT_EQ(Text(4, 6, 14), qvt::UiText[71] + "  1 /  3");
}

// The drop question decides whether a step goes on; at an end the step reads the record again.
TEST_F(RecordView, UnsavedChangesAreDroppedOnlyWhenTheUserSaysSo) {
  OpenForCommands();
  // The text goes in front of the stored name, giving "ZoeAnne".
  script->Type("Zoe").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(7); }));
  // The pause holds the answer back until the program waits for a key.
  script->Pause(1).Type("n\r");
  ASSERT_TRUE(Run([] { qvt::StepRecord(3); }));
  EXPECT_EQ(qvt::EditState, qvt::kLinesChanged);
  // Had the step gone on, this would be 2, Bert's place.
  EXPECT_EQ(qvt::CurrentRecord, 1);
  EXPECT_EQ(Line(1), "ZoeAnne");
  EXPECT_EQ(Text(12, 10, int(qvt::UiText[73].find('~'))),
            std::string(qvt::UiText[73].find('~'), ' '));  // the window is closed again

  script->Pause(1).Type("y\r");
  ASSERT_TRUE(Run([] { qvt::StepRecord(1); }));
  EXPECT_EQ(qvt::EditState, qvt::kAsStored);
  EXPECT_EQ(qvt::CurrentRecord, 1);
  EXPECT_EQ(Line(1), "Anne");
  EXPECT_EQ(Text(6, 14, 4), "Anne");
}

// Every way into and out of the edit states, each from a fresh file.
TEST_F(RecordView, EditStatesFollowTheCommands) {
  // Steps of a case run one after another on the same open file, so each starts in the edit state
  // the one before left.
  struct Step {
    // 4 is find.
    int16_t button;                 // 5 new, 7 edit, 9 delete
    std::vector<const char*> keys;  // each group after the one before has been taken
    // EditState after the step: 0 as stored, 1 opened for editing but unchanged, 2 lines changed,
    // 3 a new record not yet stored.
    int16_t state;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* line1;
  } cases[] = {
      {"edit, nothing changed", {{7, {"\x1b"}, 1}}, "Anne"},
      {"edit, a line changed", {{7, {"Z\x1b"}, 2}}, "ZAnne"},
      {"edit again after a change", {{7, {"Z\x1b"}, 2}, {7, {"\x1b"}, 2}}, "ZAnne"},
      {"new from opened", {{7, {"\x1b"}, 1}, {5, {"New\x1b"}, 3}}, "New"},
      {"edit takes the new record up again", {{5, {"New\x1b"}, 3}, {7, {"er\x1b"}, 3}}, "erNew"},
      {"new over changes, drop refused", {{7, {"Z\x1b"}, 2}, {5, {"n\r"}, 2}}, "ZAnne"},
      {"new over changes, dropped", {{7, {"Z\x1b"}, 2}, {5, {"y\r", "New\x1b"}, 3}}, "New"},
      {"find over changes, drop refused", {{7, {"Z\x1b"}, 2}, {4, {"n\r"}, 2}}, "ZAnne"},
      {"find over changes, dropped: the stored lines come back",
       {{7, {"Z\x1b"}, 2}, {4, {"y\r", "\x1b"}, 0}},
       "Anne"},
      {"delete over a new record: dropped, then not deleted",
       {{5, {"New\x1b"}, 3}, {9, {"y\r", "n\r"}, 0}},
       "Anne"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLabelFile("VIEW", {{"B", {"Bert"}}, {"A", {"Anne"}}, {"C", {"Carol"}}});
    OpenForCommands();
    for (const Step& s : c.steps) {
      // In "new over changes, dropped", "y" answers the drop question and "New" with Esc then goes
      // to the emptied lines.
      for (const char* group : s.keys) script->Pause(1).Type(group);
      const int16_t button = s.button;
      ASSERT_TRUE(Run([button] {
        if (button == 9)
          qvt::DeleteRecord();
        else if (button == 4)
          qvt::FindRecord();
        else
          qvt::NewOrEditRecord(button);
      }));
      // Checked after each step, so a wrong state shows up where it arises.
      EXPECT_EQ(qvt::EditState, s.state);
    }
    EXPECT_EQ(Line(1), c.line1);
    // No case stores its new record or confirms a deletion, so the count stays at 3.
    EXPECT_EQ(qvt::RecordCount, 3);
  }
}

}  // namespace
