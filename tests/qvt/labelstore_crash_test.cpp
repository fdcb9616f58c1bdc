// Crashes in the middle of writing label files: killed at every step, WriteIndex leaves the
// old index or the new one, and saving a changed record leaves the old record or the new one.
#include <gtest/gtest.h>

#include <utility>

#include "crash_harness.h"
#include "labelstore_fixture.h"
#include "qvt/labels/labelstore.h"

namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

class Crashes : public qvttest::LabelStoreTest {
 protected:
  void SetUp() override {
    LabelStoreTest::SetUp();
    copy = qvttest::CopyDriveFor(drive_c);
  }
  void TearDown() override {
    std::filesystem::remove_all(copy);
    LabelStoreTest::TearDown();
  }
  // Runs op killed at step n; afterwards LabelIndex holds the index the crash left, loaded
  // from the copy. True when op was killed.
  bool CrashAt(int n, const std::function<void()>& op) {
    qvt::CloseAllSlots();
    bool killed = qvttest::KilledAtStep('C', drive_c, copy, n, op);
    qvt::LabelDir = "D:\\LABELS\\";
    EXPECT_TRUE(qvt::LoadIndex()) << "step " << n;
    return killed;
  }
  static Entries Loaded() {
    Entries entries;
    for (int16_t n = 1; n <= qvt::RecordCount; ++n)
      entries.emplace_back(qvt::IndexKeys[size_t(n)], qvt::IndexAddresses[size_t(n)]);
    return entries;
  }
  static void Hold(const Entries& entries) {
    qvt::LabelDir = "C:\\LABELS\\";
    qvt::RecordCount = int16_t(entries.size());
    for (size_t n = 0; n < entries.size(); ++n) {
      qvt::IndexKeys[n + 1] = entries[n].first;
      qvt::IndexAddresses[n + 1] = entries[n].second;
    }
  }
  std::filesystem::path copy;
};

const std::string kData =
    ".LAB1143607020202010011210201ENG\r\n.@A0136000000\r\nAnn\r\n.@A0136000000\r\nBob\r\n";

TEST_F(Crashes, WriteIndexKilledAtEveryStepLeavesTheOldIndexOrTheNewOne) {
  const Entries old_entries = {{"ANN", 50}, {"BOB", 70}};
  const Entries new_entries = {{"ANN", -50}, {"BOB", 70}, {"CAROL", 50}};
  WriteLabelFile(kData, ".LAB114002000000000000\r\n\"ANN\", 50 \r\n\"BOB\", 70 \r\n");
  int kills = 0;
  for (int n = 1;; ++n) {
    Hold(new_entries);
    bool killed = CrashAt(n, [] { qvt::WriteIndex(); });
    if (!killed) break;
    ++kills;
    EXPECT_EQ(Loaded(), old_entries) << "killed at step " << n;
  }
  EXPECT_EQ(Loaded(), new_entries);
  EXPECT_EQ(kills, 6);  // the header, three entries, the commit and the replacement
}

TEST_F(Crashes, SavingAChangedRecordKilledAtEveryStepLeavesTheOldRecordOrTheNewOne) {
  WriteLabelFile(kData, ".LAB114002000000000000\r\n\"ANN\", 50 \r\n\"BOB\", 70 \r\n");
  auto save = [] {
    qvt::LabelDir = "C:\\LABELS\\";
    ASSERT_TRUE(qvt::LoadIndex());
    qvt::SetRecordStatus('U', qvt::IndexAddresses[1]);
    qvt::SetField(8, "Ann Smith");
    qvt::AppendRecord("ANN", 1);
    qvt::WriteIndex();
  };
  for (int n = 1;; ++n) {
    bool killed = CrashAt(n, save);
    ASSERT_EQ(qvt::RecordCount, 2);
    qvt::ReadRecord(1);
    const std::string first = qvt::FieldValues[8].substr(0, 9);
    if (!killed) {
      EXPECT_EQ(first, "Ann Smith");
      break;
    }
    EXPECT_TRUE(first == "Ann      " || first == "Ann Smith") << first << " at step " << n;
    qvt::ReadRecord(2);
    EXPECT_EQ(qvt::FieldValues[8].substr(0, 4), "Bob ");
  }
}

}  // namespace
