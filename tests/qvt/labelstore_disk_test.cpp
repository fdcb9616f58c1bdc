// The disk services the label file store builds on: Replace, Commit and the test crash at the
// n-th write.
#include <gtest/gtest.h>

#include "crash_harness.h"
#include "fixture.h"
#include "platform/dos.h"

namespace {

// A second drive, E, stands on a host directory beside drive C's and is marked read-only, so the
// tests have a target on another disk and one that refuses writes. Both that directory and the
// "-copy" one lie outside drive_c, so TearDown removes them itself.
class DiskServices : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Refused calls then return false and leave their codes in errors, where the tests compare
    // them.
    GoOnAfterErrors();
    std::filesystem::create_directories(drive_c.string() + "-e");
    pc::Machine().drives['E'] = {drive_c.string() + "-e", true};
    pc::dos::Reset();
    // Bare names in the tests, such as ADDR.IDX, are looked up in this directory.
    pc::dos::ChangeDir("C:\\QVT");
  }
  void TearDown() override {
    std::filesystem::remove_all(drive_c.string() + "-e");
    std::filesystem::remove_all(drive_c.string() + "-copy");
    ProgramTest::TearDown();
  }
};

TEST_F(DiskServices, ReplacePutsTheNewFileInTheOldOnesPlace) {
  WriteFile("QVT/NEW.$IX", "new");
  WriteFile("QVT/ADDR.IDX", "old");
  ASSERT_TRUE(pc::dos::Replace("C:\\QVT\\NEW.$IX", "ADDR.IDX"));
  EXPECT_EQ(ReadFile("QVT/ADDR.IDX"), "new");
  EXPECT_FALSE(std::filesystem::exists(Host("QVT/NEW.$IX")));
  // Where nothing stood, it is a plain rename.
  ASSERT_TRUE(pc::dos::Replace("ADDR.IDX", "OTHER.IDX"));
  EXPECT_EQ(ReadFile("QVT/OTHER.IDX"), "new");
  EXPECT_TRUE(errors.empty());
}

TEST_F(DiskServices, ReplaceRefusesWhatRenameRefusesAndWhatCannotBeOverwritten) {
  WriteFile("QVT/FROM.TXT", "from");
  WriteFile("QVT/LOCKED.TXT", "locked");
  pc::dos::SetAttributes("C:\\QVT\\LOCKED.TXT", pc::dos::kAttrReadOnly);
  std::filesystem::create_directories(Host("QVT/SUB"));
  struct Case {
    const char *from, *to;
    int16_t error;
  };
  // FROM.TXT exists, so after the first row it is the target that is refused: another drive, a
  // directory, a read-only file, a device, an empty name, a missing directory.
  const Case cases[] = {
      {"MISSING.TXT", "TO.TXT", pc::kErrFileNotFound},
      {"FROM.TXT", "E:\\TO.TXT", pc::kErrRenameAcrossDisks},
      {"FROM.TXT", "SUB", pc::kErrPathAccess},
      {"FROM.TXT", "LOCKED.TXT", pc::kErrPathAccess},
      {"FROM.TXT", "NUL", pc::kErrPathAccess},
      {"FROM.TXT", "", pc::kErrBadFileName},
      {"FROM.TXT", "NOWHERE\\TO.TXT", pc::kErrPathNotFound},
  };
  for (const Case& c : cases) {
    // Cleared in each round, so the comparison also proves that one refusal reports exactly one
    // error.
    errors.clear();
    EXPECT_FALSE(pc::dos::Replace(c.from, c.to)) << c.to;
    EXPECT_EQ(errors, std::vector<int16_t>{c.error}) << c.to;
  }
  EXPECT_EQ(ReadFile("QVT/FROM.TXT"), "from");
  EXPECT_EQ(ReadFile("QVT/LOCKED.TXT"), "locked");

  // Written through the host, because drive E would refuse it. Both names below are on E, so the
  // answer is the write protection and not a rename across disks.
  std::ofstream(drive_c.string() + "-e/A.TXT") << "a";  // on the write-protected disk
  errors.clear();
  EXPECT_FALSE(pc::dos::Replace("E:\\A.TXT", "E:\\B.TXT"));
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrPermissionDenied});
}

TEST_F(DiskServices, CommitAnswersForFilesAndDevicesAndNotForClosedHandles) {
  pc::dos::Handle file = pc::dos::Open("C:\\QVT\\DATA.LBL", pc::dos::Mode::Append);
  ASSERT_TRUE(pc::dos::Write(file, "x\r\n", 3));
  EXPECT_TRUE(pc::dos::Commit(file));
  pc::dos::Handle nul = pc::dos::Open("NUL", pc::dos::Mode::Output);
  EXPECT_TRUE(pc::dos::Commit(nul));
  pc::dos::Close(file);
  EXPECT_TRUE(errors.empty());
  // The handle was good until Close; now the same number is refused with a bad file number.
  EXPECT_FALSE(pc::dos::Commit(file));
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrBadFileNumber});
}

TEST_F(DiskServices, TheCrashComesAtTheNthWriteBeforeItsBytes) {
  const std::filesystem::path copy = drive_c.string() + "-copy";
  // Three writes of one byte each make steps 1 to 3. Opening and closing do not count, which is
  // why asking for step 4 below finds no crash.
  auto three_writes = [] {
    pc::dos::Handle h = pc::dos::Open("C:\\QVT\\OUT.TXT", pc::dos::Mode::Output);
    for (const char* part : {"a", "b", "c"}) pc::dos::Write(h, part, 1);
    pc::dos::Close(h);
  };
  const std::vector<std::string> left = {"", "a", "ab"};
  for (int n = 1; n <= 3; ++n) {
    // The run works on the copy, so what a crash left is read there. A crash at n = 3 leaves "ab":
    // two writes done, the third not begun.
    EXPECT_TRUE(qvttest::KilledAtStep('C', drive_c, copy, n, three_writes)) << n;
    std::ifstream in(copy / "QVT/OUT.TXT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), left[size_t(n - 1)]);
  }
  EXPECT_FALSE(qvttest::KilledAtStep('C', drive_c, copy, 4, three_writes));
  EXPECT_FALSE(std::filesystem::exists(Host("QVT/OUT.TXT"))) << "the original stays untouched";
}

}  // namespace
