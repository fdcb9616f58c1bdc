// Adding, changing, saving and deleting records, called as the record screen's buttons call
// them, on label files written with the store's functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/keydecode.h"
#include "platform/video.h"
#include "records_fixture.h"
#include "refusing_disk.h"

namespace {

namespace keys = pc::keys;
using qvttest::Record;
using qvttest::RecordsTest;

class RecordEdit : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    UseFormat(36, 7);
  }

  // Ways the disk refuses to take more of the label file's data file.
  struct Refusal {
    const char* what;
    enum { ReadOnlyFile, ReadOnlyDrive, FileSizeLimit } kind;
  };
  static std::vector<Refusal> Refusals() {
    return {{"a read-only data file", Refusal::ReadOnlyFile},
            {"a drive marked read-only", Refusal::ReadOnlyDrive},
            {"a data file that may not grow", Refusal::FileSizeLimit}};
  }
  // Runs the command on the disk that refuses; true when it kept what it should (the limit on
  // the file size holds in a child process, which reports back).
  bool Refused(const Refusal& refusal, const std::function<bool()>& command) {
    const std::filesystem::path data = Host("LABELS/" + qvt::LabelName + ".LBL");
    switch (refusal.kind) {
      case Refusal::ReadOnlyFile: {
        std::filesystem::permissions(data, std::filesystem::perms(0444));
        const bool kept = command();
        std::filesystem::permissions(data, std::filesystem::perms(0644));
        return kept;
      }
      case Refusal::ReadOnlyDrive: {
        pc::Machine().drives['C'].readonly = true;
        const bool kept = command();
        pc::Machine().drives['C'].readonly = false;
        return kept;
      }
      case Refusal::FileSizeLimit:
        return qvttest::InChild(
                   [size = std::filesystem::file_size(data)] { qvttest::LimitFileSize(size); },
                   [&] { return command() ? 1 : 0; }) == 1;
    }
    return false;
  }
};

TEST_F(RecordEdit, KeyRecipesBuildTheKeyFromTheLines) {
  struct Case {
    int lines;
    std::vector<std::string> label;
    std::string recipe, key;
  } cases[] = {
      {7, {"Smith & Co", "High St", "Leeds"}, "", "Co"},
      {7, {"Smith & Co", "High St", "Leeds"}, "R3/R1", "Leeds,Smith & Co"},
      {7, {"Smith & Co", "High St", "Leeds"}, "R3/R3/X", "Leeds,X"},
      {7, {"Smith & Co", "High St", "Leeds"}, "r3 /  R1  ", "Leeds,Smith & Co"},
      {7, {"Smith & Co", "High St", "Leeds"}, "R9", ""},
      {7, {"Smith & Co", "High St", "Leeds"}, "A//B/", "A,B"},
      // A part of blanks only ends the recipe.
      {7, {"Smith & Co", "High St", "Leeds"}, "A/   /B", "A"},
      // Not a line: three characters, or no digit after the R.
      {7, {"Smith & Co", "High St", "Leeds"}, "R10/RX", "R10,RX"},
      {10, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "  Tenth  "}, "R0", "Tenth"},
      {7, {"a", "b", "c", "d", "e", "f", "g"}, "R0", ""},
      {7, {"a", "b", "c", "d", "e", "f", "g"}, "R0/R7", "g"},
      {7, {"JONES"}, "", ""},
      {7, {"  JONES"}, "", "JONES"},
      {7, {"The \"Big\" Shop"}, "R1/\"X\"", "The 'Big' Shop,'X'"},
      // Twenty parts at most.
      {7,
       {"x"},
       "1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17/18/19/20/21",
       "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"},
      // Cut at 60 characters, then one trailing comma goes.
      {7,
       {std::string(29, 'a'), std::string(29, 'b')},
       "R1/R2/C",
       std::string(29, 'a') + "," + std::string(29, 'b')},
  };
  for (const Case& c : cases) {
    UseFormat(36, c.lines);
    SetLines(c.label);
    EXPECT_EQ(qvt::KeyFromRecipe(c.recipe), c.key) << "recipe '" << c.recipe << "'";
  }
}

TEST_F(RecordEdit, DeletingTheOnlyRecordLeavesOneBlankRecord) {
  MakeLabelFile("ONE", {{"Co", {"Smith & Co", "Leeds"}}});
  OpenForCommands();
  const std::string before = DataFile();
  script->Type("y\r");
  ASSERT_TRUE(Run(qvt::DeleteRecord));
  const std::string blank = qvt::UiText[69];
  EXPECT_EQ(qvt::RecordCount, 1);
  EXPECT_EQ(Keys(), std::vector<std::string>{blank});
  EXPECT_EQ(Line(1), blank);
  EXPECT_EQ(Line(2), "");
  EXPECT_EQ(qvt::SupersededCount, 1);
  EXPECT_EQ(qvt::DeletedCount, 0);
  EXPECT_TRUE(qvt::IndexDirty);
  EXPECT_TRUE(Showing(11));
  // The old copy is superseded, not deleted, and the blank one follows it.
  std::string expected = before;
  expected[size_t(qvt::FileHeaderLine().size() + 2 + 2)] = 'U';
  expected += RecordBytes('A', {blank});
  EXPECT_EQ(DataFile(), expected);
  EXPECT_EQ(qvt::IndexAddresses[1], int32_t(before.size() + 16));
}

// Deleting the only record on a disk that refuses its blank successor keeps it: the record,
// its mark and the data file stay, message 14 says so, and the program goes on (a data file
// or drive that may not be written, or a data file that may not grow, in a child process).
TEST_F(RecordEdit, DeletingTheOnlyRecordKeepsItWhenTheBlankOneCannotBeWritten) {
  for (const Refusal& refusal : Refusals()) {
    SCOPED_TRACE(refusal.what);
    MakeLabelFile("ONE", {{"Co", {"Smith & Co", "Leeds"}}});
    OpenForCommands();
    qvt::IndexAddresses[1] = -qvt::IndexAddresses[1];  // marked
    const int32_t address = qvt::IndexAddresses[1];
    const std::string before = DataFile();
    script->Type("y\r");
    const bool kept = Refused(refusal, [address] {
      return Run(qvt::DeleteRecord) && Showing(14) && Keys() == std::vector<std::string>{"Co"} &&
             qvt::IndexAddresses[1] == address && Line(1) == "Smith & Co" &&
             qvt::SupersededCount == 0 && !qvt::IndexDirty;
    });
    ASSERT_TRUE(kept) << "the program did not go on as it should";
    EXPECT_EQ(DataFile(), before);
    EXPECT_TRUE(errors.empty());
    script = &pc::UseHeadless();
  }
}

TEST_F(RecordEdit, DeletingMovesTheFollowingEntriesUp) {
  struct Case {
    int16_t current;
    std::vector<std::string> keys;
    int16_t current_after;
  } cases[] = {
      {1, {"B", "C"}, 1},
      {2, {"A", "C"}, 2},
      {3, {"A", "B"}, 2},  // the last in key order: the new last becomes current
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    MakeLabelFile("THREE", {{"C", {"Carol"}}, {"A", {"Anne"}}, {"B", {"Bert"}}});
    OpenForCommands(c.current);
    const int32_t address = qvt::IndexAddresses[size_t(c.current)];
    const std::string before = DataFile();
    script->Pause(1).Type("y\r");
    ASSERT_TRUE(Run(qvt::DeleteRecord));
    EXPECT_EQ(Keys(), c.keys);
    EXPECT_EQ(qvt::CurrentRecord, c.current_after);
    EXPECT_EQ(Line(1), std::string(c.keys[size_t(c.current_after - 1)] == "A"   ? "Anne"
                                   : c.keys[size_t(c.current_after - 1)] == "B" ? "Bert"
                                                                                : "Carol"));
    EXPECT_EQ(qvt::DeletedCount, 1);
    EXPECT_EQ(Text(4, 6, 14), qvt::UiText[71] + "  " + std::to_string(c.current_after) + " /  2");
    std::string expected = before;
    expected[size_t(address - 14)] = 'D';
    EXPECT_EQ(DataFile(), expected);
  }
}

TEST_F(RecordEdit, DeleteAnsweredNoChangesNothing) {
  MakeLabelFile("TWO", {{"A", {"Anne"}}, {"B", {"Bert"}}});
  OpenForCommands();
  const std::string before = DataFile();
  script->Type("n\r");
  ASSERT_TRUE(Run(qvt::DeleteRecord));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(qvt::IndexDirty);
  EXPECT_TRUE(Showing(7));
  EXPECT_EQ(DataFile(), before);
}

TEST_F(RecordEdit, NewRecordSavedUnderItsRecipeTakesItsPlaceInKeyOrder) {
  MakeLabelFile("ADD", {{"Adams", {"Ann Adams"}}, {"Young", {"Yvonne Young"}}});
  OpenForCommands();
  const std::string before = DataFile();
  script->Type("Smith & Co\r\rLeeds").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(5); }));
  EXPECT_EQ(qvt::EditState, qvt::kNewRecord);
  script->Type("R3/R1\r").Type("y\r");
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_EQ(qvt::EditState, qvt::kAsStored);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Adams", "Leeds,Smith & Co", "Young"}));
  EXPECT_EQ(qvt::CurrentRecord, 2);
  EXPECT_EQ(Line(1), "Smith & Co");
  EXPECT_EQ(Line(3), "Leeds");
  EXPECT_TRUE(Showing(11));
  EXPECT_EQ(DataFile(), before + RecordBytes('A', {"Smith & Co", "", "Leeds"}));
  EXPECT_EQ(qvt::IndexAddresses[2], int32_t(before.size() + 16));
}

TEST_F(RecordEdit, AChangedRecordIsAppendedAndTheOldCopySuperseded) {
  MakeLabelFile("CHG", {{"A", {"Anne"}}, {"B", {"Bert"}}, {"C", {"Carol"}}});
  OpenForCommands();
  qvt::IndexAddresses[1] = -qvt::IndexAddresses[1];  // marked
  const int32_t old_address = -qvt::IndexAddresses[1];
  const std::string before = DataFile();
  script->Key(keys::kEnd).Type("tte").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(7); }));
  EXPECT_EQ(qvt::EditState, qvt::kLinesChanged);
  // The stored key is offered; a new recipe is typed over it.
  script->Type("Z").Key(keys::kCtrlEnter).Type("y\r");
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "C", "Z"}));
  EXPECT_EQ(qvt::CurrentRecord, 3);
  EXPECT_EQ(Line(1), "Annette");
  // Saved unmarked, at its new place, and the screen says so.
  EXPECT_GT(qvt::IndexAddresses[3], 0);
  EXPECT_EQ(Text(4, 6, 14), qvt::UiText[71] + "  3 /  3");
  EXPECT_EQ(Text(5, 14, int(qvt::UiText[22].size())), std::string(qvt::UiText[22].size(), ' '));
  EXPECT_EQ(qvt::SupersededCount, 1);
  std::string expected = before;
  expected[size_t(old_address - 14)] = 'U';
  EXPECT_EQ(DataFile(), expected + RecordBytes('A', {"Annette"}));
}

TEST_F(RecordEdit, AnEmptyKeyIsAskedAgainAndEscCancelsTheSave) {
  MakeLabelFile("KEY", {{"A", {"Anne"}}});
  OpenForCommands();
  const std::string before = DataFile();
  script->Type("JONES").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(5); }));
  script->Type("\r");
  EXPECT_FALSE(Run(qvt::SaveRecord));
  EXPECT_TRUE(Showing(36));
  EXPECT_EQ(Text(18, 6, int(qvt::UiText[60].size())), qvt::UiText[60]);
  script->Key(keys::kEsc);
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_TRUE(Showing(7));
  EXPECT_EQ(qvt::EditState, qvt::kNewRecord);
  EXPECT_EQ(qvt::RecordCount, 1);
  EXPECT_EQ(DataFile(), before);
}

TEST_F(RecordEdit, AnsweringNoToTheKeyAsksForItAgain) {
  MakeLabelFile("KEY", {{"A", {"Anne"}}});
  OpenForCommands();
  script->Type("Bob Brown").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(5); }));
  // The built key stands in the field for the second try.
  script->Type("\r").Type("n\r").Pause(1).Key(keys::kEnd).Type("X\r").Type("y\r");
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"A", "BrownX"}));
}

TEST_F(RecordEdit, QuotesInAKeyAreStoredAsApostrophes) {
  MakeLabelFile("QUOTE", {{"A", {"Anne"}}});
  OpenForCommands();
  script->Type("The \"Big\" Shop").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(5); }));
  script->Type("R1\r").Type("y\r");
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"A", "The 'Big' Shop"}));
  qvt::WriteIndex();
  EXPECT_NE(IndexFile().find("\"The 'Big' Shop\""), std::string::npos);
}

// A label line that begins with ".@" would read back as the header of another record. However
// it got there, the editor is not left while such a line stands: message 8, the cursor on it.
TEST_F(RecordEdit, ALineThatWouldStartARecordKeepsTheEditorOnIt) {
  struct Case {
    const char* name;
    std::function<void(pc::Headless&)> keys;
    int line;
  };
  const Case cases[] = {
      {"typed, then left with Esc", [](pc::Headless& s) { s.Type(".@xyz").Key(keys::kEsc); }, 1},
      {"typed, left with Enter, the editor left further down",
       [](pc::Headless& s) { s.Type("Ann\r.@xyz\rLeeds").Key(keys::kEsc); }, 2},
      {"pasted from the block clipboard with Alt+R",
       [](pc::Headless& s) {
         qvt::BlockRows = {"", "Bob", ".@B"};
         qvt::BlockFull = -1;
         s.Key(keys::Alt('r')).Key(keys::kEnter).Key(keys::kEsc);
       },
       2},
      {"pasted from the terminal",
       [](pc::Headless& s) {
         std::vector<pc::kbd::KeyEvent> pasted;
         pc::KeyDecoder().Feed("\x1b[200~Cy\r\n.@C\r\nZed\x1b[201~", pasted);
         for (const auto& key : pasted) s.Key(key);
         s.Key(keys::kEsc);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLabelFile("HDR", {{"A", {"Anne"}}});
    OpenForCommands();
    script = &pc::UseHeadless();
    c.keys(*script);
    EXPECT_FALSE(Run([] { qvt::NewOrEditRecord(5); })) << "the editor was left";
    EXPECT_TRUE(Showing(8));
    const qvt::FieldDef& field = qvt::FieldDefs[size_t(7 + c.line)];
    const pc::video::Cursor cursor = pc::video::GetCursor();
    EXPECT_EQ(cursor.row + 1, field.row);
    EXPECT_EQ(cursor.col + 1, field.col);
  }
}

// Once the line no longer begins with ".@" the editor is left and the record is stored whole.
TEST_F(RecordEdit, ALineRefusedAsAHeaderIsSavedOnceChanged) {
  MakeLabelFile("HDR", {{"A", {"Anne"}}});
  OpenForCommands();
  const std::string before = DataFile();
  script->Type("Ann\r.@xyz\rLeeds").Key(keys::kEsc).Pause(1).Key(keys::kDel).Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(5); }));
  EXPECT_TRUE(WasShown(8));
  EXPECT_TRUE(script->ScriptDone());
  script->Type("R1\r").Type("y\r");
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_EQ(DataFile(), before + RecordBytes('A', {"Ann", "@xyz", "Leeds"}));
  qvt::ReadRecord(qvt::CurrentRecord);
  EXPECT_EQ(Line(3), "Leeds");
}

// A refused save asks for no key and leaves the record, the files and EditState as they were.
TEST_F(RecordEdit, SavingRefusesWhatCannotBeSaved) {
  struct Case {
    const char* name;
    bool typed;  // a new record typed first
    int32_t free_bytes;
    int16_t message;
  } cases[] = {
      {"nothing to save", false, -1, 35},
      {"too little space", true, 49999, 14},
      {"just enough space: the key is asked", true, 50000, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLabelFile("REF", {{"A", {"Anne"}}});
    OpenForCommands();
    if (c.typed) {
      script->Pause(1).Type("Ned Nye\x1b");
      ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(5); }));
    }
    const int16_t state = qvt::EditState;
    const std::string before = DataFile();
    pc::dos::SetFreeBytes(2, c.free_bytes);
    script->Pause(1).Key(keys::kEsc);  // leaves the key field when it is asked
    ASSERT_TRUE(Run(qvt::SaveRecord));
    pc::dos::SetFreeBytes(2, -1);
    EXPECT_TRUE(qvt::MsgNum == c.message || Showing(c.message));
    EXPECT_EQ(script->ScriptDone(), c.message == 7);
    EXPECT_EQ(qvt::EditState, state);
    EXPECT_EQ(Keys(), std::vector<std::string>{"A"});
    EXPECT_EQ(DataFile(), before);
    script = &pc::UseHeadless();
  }
}

// A save whose record the disk refuses says so and keeps the typed lines unsaved, the index as
// it was and the old copy current; the program goes on.
TEST_F(RecordEdit, ASaveThatCannotWriteTheRecordKeepsTheChangesUnsaved) {
  for (const Refusal& refusal : Refusals()) {
    for (int16_t button : {5, 7}) {
      SCOPED_TRACE(std::string(refusal.what) + ", button " + std::to_string(button));
      MakeLabelFile("FAIL", {{"A", {"Anne"}}});
      OpenForCommands();
      const std::string before = DataFile();
      script->Pause(1).Type("Zed").Key(keys::kEsc);
      ASSERT_TRUE(Run([button] { qvt::NewOrEditRecord(button); }));
      const int16_t state = qvt::EditState;
      script->Pause(1).Type("Z").Key(keys::kCtrlEnter).Type("y\r");
      const bool kept = Refused(refusal, [state] {
        return Run(qvt::SaveRecord) && Showing(14) && qvt::EditState == state &&
               Keys() == std::vector<std::string>{"A"} && qvt::SupersededCount == 0 &&
               Line(1).substr(0, 3) == "Zed";
      });
      ASSERT_TRUE(kept) << "the program did not go on as it should";
      EXPECT_EQ(DataFile(), before);
      EXPECT_TRUE(errors.empty());
      script = &pc::UseHeadless();
    }
  }
}

// 299 records take one more; the 300th file is full for new and for changed records.
TEST_F(RecordEdit, TheThreeHundredthRecordIsTheLast) {
  std::vector<Record> records;
  for (int n = 1; n <= 299; ++n) records.push_back({"K" + std::to_string(1000 + n), {"Line"}});
  MakeLabelFile("FULL", records);
  OpenForCommands();
  script->Type("Zed Jones").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(5); }));
  script->Type("\r").Type("y\r");
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_EQ(qvt::RecordCount, 300);
  EXPECT_EQ(qvt::IndexKeys[size_t(qvt::CurrentRecord)], "Jones");

  const std::string before = DataFile();
  script->Type("Amy Ash").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(5); }));
  EXPECT_TRUE(WasShown(34));  // a warning when the new record starts
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_EQ(qvt::MsgNum, 34);
  EXPECT_EQ(qvt::EditState, qvt::kNewRecord);

  script->Pause(1).Type("y\r");  // drop the new record
  ASSERT_TRUE(Run([] { qvt::StepRecord(1); }));
  script->Pause(1).Type("X").Key(keys::kEsc);
  shown_messages.clear();
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(7); }));
  EXPECT_TRUE(WasShown(34));
  ASSERT_EQ(qvt::EditState, qvt::kLinesChanged);
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_EQ(qvt::MsgNum, 34);
  EXPECT_EQ(qvt::EditState, qvt::kLinesChanged);
  EXPECT_EQ(qvt::RecordCount, 300);
  EXPECT_EQ(DataFile(), before);
}

// A record wider than the format can be looked at and saved under a new key, but a changed copy
// would lose what does not fit.
TEST_F(RecordEdit, ARecordThatOverflowsSavesItsKeyOnly) {
  MakeLabelFile("WIDE", {{"Wide", {"A line much wider than ten"}}});
  UseFormat(10, 7);
  OpenForCommands();
  ASSERT_TRUE(qvt::OverflowFlag);
  const std::string before = DataFile();

  script->Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(7); }));
  EXPECT_EQ(qvt::EditState, qvt::kOpenedForEdit);
  script->Type("Narrow").Key(keys::kCtrlEnter).Type("y\r");
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_TRUE(Showing(11));
  EXPECT_EQ(Keys(), std::vector<std::string>{"Narrow"});
  EXPECT_EQ(DataFile(), before);

  script->Pause(1).Type("Z").Key(keys::kEsc);
  ASSERT_TRUE(Run([] { qvt::NewOrEditRecord(7); }));
  ASSERT_EQ(qvt::EditState, qvt::kLinesChanged);
  ASSERT_TRUE(Run(qvt::SaveRecord));
  EXPECT_EQ(qvt::MsgNum, 30);
  EXPECT_EQ(qvt::EditState, qvt::kLinesChanged);
  EXPECT_EQ(DataFile(), before);
}

}  // namespace
