// Locks between programs: another process on the same files is refused a lock this one holds,
// until it is let go of, the holder ends or is killed.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/dos_fixture.h"

namespace dostest {
namespace {

// Another program on the machine: a child process that locks or unlocks a file, or opens and
// closes a handle on it, when told, and answers whether that worked.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& name) {
    EXPECT_EQ(pipe(to_child_), 0);
    EXPECT_EQ(pipe(to_parent_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(to_child_[1]);
      close(to_parent_[0]);
      pc::dos::Reset();  // a program of its own: what this one held is not the child's
      for (char order; read(to_child_[0], &order, 1) == 1;) {
        bool holds = false;
        if (order == 'l') {
          holds = pc::dos::Lock(name);
        } else if (order == 'h') {
          holds = pc::dos::Close(pc::dos::Open(name, pc::dos::Mode::Random));
        } else {
          pc::dos::Unlock(name);
        }
        const char answer = holds ? '1' : '0';
        if (write(to_parent_[1], &answer, 1) != 1) break;
      }
      _exit(0);
    }
    close(to_child_[0]);
    close(to_parent_[1]);
  }
  ~OtherProgram() {
    close(to_child_[1]);
    close(to_parent_[0]);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool Lock() { return Tell('l'); }
  void Unlock() { Tell('u'); }
  bool OpenAndClose() { return Tell('h'); }
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  bool Tell(char order) {
    char answer = 0;
    EXPECT_EQ(write(to_child_[1], &order, 1), 1);
    EXPECT_EQ(read(to_parent_[0], &answer, 1), 1);
    return answer == '1';
  }
  int to_child_[2] = {-1, -1}, to_parent_[2] = {-1, -1};
  pid_t pid_ = -1;
};

TEST_F(DosTest, ALockHeldByAnotherProgramIsRefusedUntilItLetsGo) {
  Put("c/ADDR.LBL", "labels");
  OtherProgram other("C:\\ADDR.LBL");
  ASSERT_TRUE(other.Lock());
  ASSERT_TRUE(other.OpenAndClose()) << "its handles on the file come and go, the lock stays";
  EXPECT_FALSE(pc::dos::Lock("c:\\addr.lbl"));
  EXPECT_TRUE(errors_.empty()) << "a lock held elsewhere is an answer, not an error";
  other.Unlock();
  EXPECT_TRUE(pc::dos::Lock("C:\\ADDR.LBL"));
  EXPECT_TRUE(pc::dos::Lock("C:\\ADDR.LBL")) << "this program holds it already";
  EXPECT_FALSE(other.Lock());
  pc::dos::Unlock("C:\\ADDR.LBL");
  EXPECT_TRUE(other.Lock());
  pc::dos::Unlock("C:\\OTHER.LBL");  // not held: nothing happens
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DosTest, ALockEndsWithTheProgramThatHeldItOrWithReset) {
  Put("c/ADDR.LBL", "labels");
  {
    OtherProgram other("C:\\ADDR.LBL");
    ASSERT_TRUE(other.Lock());
    EXPECT_FALSE(pc::dos::Lock("C:\\ADDR.LBL"));
    other.Kill();
  }
  EXPECT_TRUE(pc::dos::Lock("C:\\ADDR.LBL")) << "a killed program holds nothing";
  OtherProgram other("C:\\ADDR.LBL");
  EXPECT_FALSE(other.Lock());
  pc::dos::Reset();
  EXPECT_TRUE(other.Lock());
}

// Locking needs no write access: a program that may not change a file may still keep others
// from changing it under its eyes.
TEST_F(DosTest, ReadOnlyFilesAndDrivesLockAndNamesThatAreNoFileRaiseTheirError) {
  Put("c/RO.LBL", "labels");
  chmod(Host("c/RO.LBL").c_str(), 0444);
  Put("e/ADDR.LBL", "labels");
  MapDrive('E', Host("e"), true);
  Put("c/DIR/X", "");
  EXPECT_TRUE(pc::dos::Lock("C:\\RO.LBL"));
  EXPECT_TRUE(pc::dos::Lock("E:\\ADDR.LBL"));
  EXPECT_TRUE(errors_.empty());
  struct Case {
    const char* name;
    int16_t code;
  } cases[] = {
      {"C:\\MISSING.LBL", pc::kErrFileNotFound},
      {"C:\\DIR", pc::kErrPathAccess},
      {"C:\\NUL", pc::kErrPathAccess},
      {"C:\\NODIR\\X.LBL", pc::kErrPathNotFound},
  };
  for (const Case& c : cases) {
    errors_.clear();
    EXPECT_FALSE(pc::dos::Lock(c.name)) << c.name;
    EXPECT_EQ(LastCode(), c.code) << c.name;
  }
}

TEST_F(DosTest, DevicesAnswerToEveryDirectoryAndExtension) {
  for (const char* name : {"NUL", "C:\\NUL.LBL", "lpt1", "C:\\NODIR\\PRN.IDX", "LPT2:"})
    EXPECT_TRUE(pc::dos::IsDevice(name)) << name;
  for (const char* name : {"NULL", "C:\\LPT3.LBL", "LPT1\\X"})
    EXPECT_FALSE(pc::dos::IsDevice(name)) << name;
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace dostest
