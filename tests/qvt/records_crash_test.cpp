// The record screen killed at every step while it saves or deletes and then leaves: the label
// file opens afterwards and holds its records as they were or as the command left them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "crash_harness.h"
#include "platform/headless.h"
#include "records_fixture.h"

namespace {

namespace keys = pc::keys;
using qvttest::Record;
using qvttest::RecordsTest;

// A label file as a reader finds it: each key with the lines of its record and its mark.
using Contents = std::vector<std::string>;

class RecordCrash : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    UseFormat(36, 3);
    copy = qvttest::CopyDriveFor(drive_c);
  }
  void TearDown() override {
    std::filesystem::remove_all(copy);
    RecordsTest::TearDown();
  }
  // Opens the label file in dir as the record screen would and reads every record.
  static Contents Read(const std::string& dir) {
    qvt::CloseAllSlots();
    qvt::LabelDir = dir;
    qvt::IndexLoaded = false;
    Contents contents;
    EXPECT_TRUE(qvt::CheckDataFile());
    EXPECT_TRUE(qvt::LoadIndex());
    for (int16_t n = 1; n <= qvt::RecordCount; ++n) {
      qvt::ReadRecord(n);
      std::string text =
          qvt::IndexKeys[size_t(n)] + (qvt::IndexAddresses[size_t(n)] < 0 ? "*" : "");
      for (int k = 1; k <= 3; ++k) text += "|" + Line(k);
      contents.push_back(text);
    }
    qvt::CloseAllSlots();
    qvt::LabelDir = "C:\\LABELS\\";
    return contents;
  }
  // Runs the screen on the keys, killed at every step in turn; every crash must leave the
  // contents before or the contents after.
  void CheckEveryCrash(const std::vector<const char*>& groups) {
    const Contents before = Read("C:\\LABELS\\");
    for (const char* group : groups) script->Pause(1).Type(group);
    std::vector<Contents> crashed;
    int n = 1;
    for (;; ++n) {
      qvt::CloseAllSlots();
      qvt::IndexLoaded = false;
      qvt::CurrentRecord = 1;
      const bool killed = qvttest::KilledAtStep('C', drive_c, copy, n, [] {
        if (!RecordScreenReturns()) throw std::runtime_error("the script ran out");
      });
      if (!killed) break;
      crashed.push_back(Read("D:\\LABELS\\"));
    }
    const Contents after = Read("D:\\LABELS\\");
    ASSERT_NE(after, before) << "the command changed nothing";
    ASSERT_GT(n, 2) << "too few steps to crash in";
    for (size_t i = 0; i < crashed.size(); ++i)
      EXPECT_TRUE(crashed[i] == before || crashed[i] == after)
          << "killed at step " << i + 1 << ": " << testing::PrintToString(crashed[i]);
  }
  static bool RecordScreenReturns() {
    try {
      qvt::RecordScreen();
      return true;
    } catch (const pc::ScriptExhausted&) {
      return false;
    }
  }
  std::filesystem::path copy;
};

TEST_F(RecordCrash, SavingAChangedRecord) {
  MakeLabelFile("CRASH", {{"A", {"Anne", "Ayr"}}, {"B", {"Bert", "Bath"}}});
  CheckEveryCrash({"e\r", "Dr ", "\x1b", "s\r", "\r", "y\r", "r\r"});
}

TEST_F(RecordCrash, SavingANewRecord) {
  MakeLabelFile("CRASH", {{"A", {"Anne", "Ayr"}}, {"B", {"Bert", "Bath"}}});
  CheckEveryCrash({"a\r", "Carl Cole\rCork\x1b", "s\r", "\r", "y\r", "r\r"});
}

TEST_F(RecordCrash, DeletingARecord) {
  MakeLabelFile("CRASH", {{"A", {"Anne", "Ayr"}}, {"B", {"Bert", "Bath"}}, {"C", {"Cy"}}});
  CheckEveryCrash({"n\r", "d\r", "y\r", "r\r"});
}

TEST_F(RecordCrash, DeletingTheOnlyRecord) {
  MakeLabelFile("CRASH", {{"A", {"Anne", "Ayr"}}});
  CheckEveryCrash({"d\r", "y\r", "r\r"});
}

}  // namespace
