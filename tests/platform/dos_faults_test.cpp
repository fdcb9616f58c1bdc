// The steps that change a disk as tests stop them: each kind of step fails or is killed at its
// turn, a short write leaves its first bytes, and a disk that really fills up does the same.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace dostest {
namespace {

// The files of drive C: as "NAME=content", in name order, joined by blanks.
std::string Files(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(root)) {
    std::ifstream in(e.path(), std::ios::binary);
    files.push_back(e.path().filename().string() + "=" +
                    std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(files.begin(), files.end());
  std::string joined;
  for (const std::string& f : files) joined += (joined.empty() ? "" : " ") + f;
  return joined;
}

bool AppendPlus() {
  pc::dos::Handle h = pc::dos::Open("A.TXT", pc::dos::Mode::Append);
  bool ok = pc::dos::Write(h, "+", 1);
  pc::dos::Close(h);
  return ok;
}

bool CommitAppended() {
  pc::dos::Handle h = pc::dos::Open("A.TXT", pc::dos::Mode::Append);
  bool ok = pc::dos::Commit(h);
  pc::dos::Close(h);
  return ok;
}

TEST_F(DosTest, EachKindOfStepFailsBeforeItChangesAnythingAndGoesThroughWhenRetried) {
  struct Case {
    const char* what;
    std::function<bool()> step;
    std::string after;
  } cases[] = {
      {"write", AppendPlus, "A.TXT=a+ B.TXT=b"},
      {"commit", CommitAppended, "A.TXT=a B.TXT=b"},
      {"delete", [] { return pc::dos::Delete("A.TXT"); }, "B.TXT=b"},
      {"rename", [] { return pc::dos::Rename("A.TXT", "C.TXT"); }, "B.TXT=b C.TXT=a"},
      {"replace", [] { return pc::dos::Replace("A.TXT", "B.TXT"); }, "B.TXT=a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Host("c"));
    Put("c/A.TXT", "a");
    Put("c/B.TXT", "b");
    errors_.clear();
    pc::dos::FailNthStep(1, pc::kErrDeviceIo);
    EXPECT_FALSE(c.step());
    EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrDeviceIo});
    EXPECT_EQ(Files(Host("c")), "A.TXT=a B.TXT=b");

    pc::dos::FailNthStep(1, pc::kErrDiskFull);
    int asked = 0;
    pc::ScopedErrorHandler retry([&](int16_t code) {
      EXPECT_EQ(code, pc::kErrDiskFull);
      return ++asked == 1 ? pc::ErrorAction::Retry : pc::ErrorAction::Resume;
    });
    EXPECT_TRUE(c.step());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Files(Host("c")), c.after);
  }
}

// Five steps of five kinds, one after the other.
void FiveSteps() {
  pc::dos::Handle h = pc::dos::Open("NEW.TXT", pc::dos::Mode::Output);
  pc::dos::Write(h, "x", 1);
  pc::dos::Commit(h);
  pc::dos::Close(h);
  pc::dos::Rename("NEW.TXT", "MID.TXT");
  pc::dos::Replace("MID.TXT", "OLD.TXT");
  pc::dos::Delete("GONE.TXT");
}

TEST_F(DosTest, AKillAtTheNthStepLeavesWhatTheStepsBeforeItDid) {
  // What the drive holds after each number of steps.
  const std::vector<std::string> after = {
      "GONE.TXT=g NEW.TXT= OLD.TXT=old",
      "GONE.TXT=g NEW.TXT=x OLD.TXT=old",
      "GONE.TXT=g NEW.TXT=x OLD.TXT=old",
      "GONE.TXT=g MID.TXT=x OLD.TXT=old",
      "GONE.TXT=g OLD.TXT=x",
      "OLD.TXT=x",
  };
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    fs::remove_all(Host("c"));
    Put("c/OLD.TXT", "old");
    Put("c/GONE.TXT", "g");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      pc::dos::KillAtNthStep(n);
      FiveSteps();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, n <= 5) << status;
    EXPECT_EQ(Files(Host("c")), after[size_t(n - 1)]);
  }
}

// Also through a handle that gathers its writes: what it gathered reaches the file first.
TEST_F(DosTest, AShortWriteLeavesItsFirstBytesAndGoesOnWhereItStoppedWhenRetried) {
  for (const int32_t gather : {0, 64}) {
    SCOPED_TRACE(testing::Message() << "gathering " << gather << " bytes");
    const std::string before = gather ? "zero " : "";
    errors_.clear();
    pc::dos::Handle h = pc::dos::Open("OUT.TXT", pc::dos::Mode::Output);
    pc::dos::GatherWrites(h, gather);
    ASSERT_TRUE(pc::dos::Write(h, before.data(), int32_t(before.size())));
    pc::dos::FailNthStep(1, pc::kErrDiskFull, 4);
    EXPECT_FALSE(pc::dos::Write(h, "one two", 7));
    EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrDiskFull});
    EXPECT_EQ(pc::dos::Tell(h), int32_t(before.size()) + 4);
    EXPECT_EQ(Get("c/OUT.TXT"), before + "one ");

    pc::dos::FailNthStep(1, pc::kErrDiskFull, 3);
    int asked = 0;
    pc::ScopedErrorHandler retry(
        [&](int16_t) { return ++asked == 1 ? pc::ErrorAction::Retry : pc::ErrorAction::Resume; });
    EXPECT_TRUE(pc::dos::Write(h, "three", 5));
    EXPECT_EQ(asked, 1);
    pc::dos::Close(h);
    EXPECT_EQ(Get("c/OUT.TXT"), before + "one three");
  }
}

// The same on a disk that really fills up: the write leaves what fit, reports 61, and once
// the user has made room a retry writes the rest.
TEST_F(DosTest, AWriteThatFillsARealDiskLeavesWhatFitAndGoesOnWhenRetried) {
  SmallDisk disk(Host("small"), 64);
  if (!disk.mounted) GTEST_SKIP() << "no small file system can be mounted here";
  MapDrive('F', Host("small"));
  Put("small/ROOM.DAT", std::string(32 * 1024, 'r'));
  std::string bytes(60000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 23);

  pc::dos::Handle h = pc::dos::Open("F:\\BIG.DAT", pc::dos::Mode::Output);
  EXPECT_FALSE(pc::dos::Write(h, bytes.data(), int32_t(bytes.size())));
  EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrDiskFull});
  const int32_t fit = pc::dos::Tell(h);
  EXPECT_GT(fit, 0);
  EXPECT_LE(fit, 32 * 1024);
  EXPECT_EQ(Get("small/BIG.DAT"), bytes.substr(0, size_t(fit)));

  pc::dos::Seek(h, 0);
  int asked = 0;
  pc::ScopedErrorHandler make_room([&](int16_t code) {
    EXPECT_EQ(code, pc::kErrDiskFull);
    if (++asked > 1) return pc::ErrorAction::Resume;
    fs::remove(Host("small/ROOM.DAT"));
    return pc::ErrorAction::Retry;
  });
  EXPECT_TRUE(pc::dos::Write(h, bytes.data(), int32_t(bytes.size())));
  EXPECT_EQ(asked, 1);
  pc::dos::Close(h);
  EXPECT_EQ(Get("small/BIG.DAT"), bytes);
}

// A handle that gathers its writes meets a full disk when it sends them: that write reports
// 61, the file holds what fit, and the position is where the file ends.
TEST_F(DosTest, AGatheringHandleMeetsARealFullDiskWhenItSends) {
  SmallDisk disk(Host("small"), 64);
  if (!disk.mounted) GTEST_SKIP() << "no small file system can be mounted here";
  MapDrive('F', Host("small"));
  Put("small/ROOM.DAT", std::string(32 * 1024, 'r'));
  pc::dos::Handle h = pc::dos::Open("F:\\BIG.DAT", pc::dos::Mode::Output);
  pc::dos::GatherWrites(h, 4096);
  std::string sent;
  for (int n = 0; errors_.empty(); ++n) {
    ASSERT_LT(n, 1000) << "the disk never filled";
    const std::string line = std::to_string(n) + std::string(96, '.') + "\r\n";
    sent += line;
    pc::dos::Write(h, line.data(), int32_t(line.size()));
  }
  EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrDiskFull});
  const int32_t fit = pc::dos::Tell(h);
  EXPECT_GT(fit, 16 * 1024);
  EXPECT_EQ(Get("small/BIG.DAT"), sent.substr(0, size_t(fit)));
  EXPECT_TRUE(pc::dos::Close(h));
  EXPECT_EQ(Get("small/BIG.DAT"), sent.substr(0, size_t(fit)));
}

}  // namespace
}  // namespace dostest
