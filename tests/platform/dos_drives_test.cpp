// DOS drives: mapped letters, disks that come and go, write protection, free space.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <functional>

#include "tests/platform/dos_fixture.h"

namespace dostest {
namespace {

// Each test maps DOS drive letters onto host directories, then makes them fail by removing or
// changing those directories, by marking the drive read-only or by setting a drive fault. It
// checks the result of the pc::dos call together with the codes collected in errors_, so a failure
// that raises nothing can be told from one that raises a code. Drives are numbered from A = 0, so
// the 1 used below is the unmapped B:.
constexpr int kA = 0, kC = 2, kD = 3;

TEST_F(DosTest, OnlyMappedLettersAreDrives) {
  // The host directory does not exist yet, and that is what makes the drive empty; the mapping
  // alone is enough for DriveExists.
  MapDrive('A', Host("floppy"));  // no disk in it
  EXPECT_TRUE(pc::dos::DriveExists(kA));
  EXPECT_FALSE(pc::dos::DriveExists(1));
  EXPECT_FALSE(pc::dos::SetCurrentDrive(1));
  EXPECT_EQ(pc::dos::CurrentDrive(), kC);
  EXPECT_TRUE(pc::dos::SetCurrentDrive(kA));  // selecting a drive reads nothing from it
  EXPECT_EQ(pc::dos::CurrentDrive(), kA);
  // Asking about an unmapped letter fails quietly: the check of errors_ at the end covers these
  // calls too. A mapped drive without a disk raises 71 instead.
  EXPECT_EQ(pc::dos::CurrentDir(1), std::nullopt);
  EXPECT_EQ(pc::dos::FreeBytes(1), -1);
  EXPECT_TRUE(errors_.empty());
}

// Every way of reaching a drive without a disk: each raises 71 and gives its failure result.
TEST_F(DosTest, ADriveWithoutDiskIsNotReady) {
  MapDrive('A', Host("floppy"));
  struct Case {
    const char* what;
    std::function<bool()> fails;
  } cases[] = {
      {"Open", [] { return pc::dos::Open("A:\\X.TXT", pc::dos::Mode::Output) == -1; }},
      {"FindFirst",
       [] {
         pc::dos::FindState s;
         pc::dos::FindEntry e;
         return !pc::dos::FindFirst("A:*.*", 0x37, s, e);
       }},
      {"CurrentDir", [] { return !pc::dos::CurrentDir(kA); }},
      {"FreeBytes", [] { return pc::dos::FreeBytes(kA) == -1; }},
      {"MakeDir", [] { return !pc::dos::MakeDir("A:\\SUB"); }},
      {"GetAttributes", [] { return pc::dos::GetAttributes("A:\\X.TXT") == -1; }},
      {"ChangeDir", [] { return !pc::dos::ChangeDir("A:\\"); }},
  };
  // Pass 0 has no host directory behind the drive. Pass 1 creates it and sets the NotReady fault,
  // so both causes must give the same results.
  for (const auto& fault : {0, 1}) {
    if (fault) {
      fs::create_directories(Host("floppy"));
      pc::dos::SetDriveFault(kA, pc::dos::DriveFault::NotReady);
    }
    for (const Case& c : cases) {
      // Cleared for each call, so that the comparison below demands exactly one code per call, not
      // merely at least one.
      errors_.clear();
      EXPECT_TRUE(c.fails()) << c.what;
      EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrDiskNotReady}) << c.what;
    }
  }
}

TEST_F(DosTest, RetryWorksOnceTheDiskIsIn) {
  MapDrive('A', Host("floppy"));
  int asked = 0;
  // Creating the directory puts the disk in, so the retried open finds it. The count of 1 shows
  // that nothing after that asks again.
  pc::ScopedErrorHandler insert([&](int16_t code) {
    EXPECT_EQ(code, pc::kErrDiskNotReady);
    ++asked;
    fs::create_directories(Host("floppy"));
    return pc::ErrorAction::Retry;
  });
  EXPECT_TRUE(WriteDos("A:\\X.TXT", "on the floppy"));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Get("floppy/X.TXT"), "on the floppy");

  // A disk taken out while a file is open: its next read asks again.
  pc::dos::Handle h = pc::dos::Open("A:\\X.TXT", pc::dos::Mode::Input);
  pc::dos::SetDriveFault(kA, pc::dos::DriveFault::NotReady);
  // The first handler is still in scope, but only this one lifts the fault; answering Retry from
  // the first would leave the drive not ready.
  pc::ScopedErrorHandler reinsert([&](int16_t code) {
    EXPECT_EQ(code, pc::kErrDiskNotReady);
    ++asked;
    pc::dos::SetDriveFault(kA, pc::dos::DriveFault::None);
    return pc::ErrorAction::Retry;
  });
  std::string line;
  EXPECT_TRUE(pc::dos::ReadLine(h, line));
  EXPECT_EQ(line, "on the floppy");
  EXPECT_EQ(asked, 2);
}

TEST_F(DosTest, WriteProtectedDisksRefuseEveryChange) {
  Put("ro/OLD.TXT", "old");
  // Gives RemoveDir an existing directory to be refused on.
  Put("ro/SUB/X", "");
  struct Case {
    const char* how;
    std::function<void()> protect;
  } ways[] = {
      {"readonly in the profile", [&] { MapDrive('A', Host("ro"), true); }},
      {"directory not writable",
       [&] {
         MapDrive('A', Host("ro"));
         chmod(Host("ro").c_str(), 0555);
       }},
      {"fault",
       [&] {
         MapDrive('A', Host("ro"));
         pc::dos::SetDriveFault(kA, pc::dos::DriveFault::WriteProtected);
       }},
  };
  // All three kinds of protection must look alike to the caller: eight changes, each refused with
  // one permission error, while reading still works.
  for (const Case& way : ways) {
    way.protect();
    errors_.clear();
    EXPECT_EQ(pc::dos::Open("A:\\NEW.TXT", pc::dos::Mode::Output), -1);
    EXPECT_EQ(pc::dos::Open("A:\\OLD.TXT", pc::dos::Mode::Append), -1);
    EXPECT_EQ(pc::dos::Open("A:\\OLD.TXT", pc::dos::Mode::Random), -1);
    EXPECT_FALSE(pc::dos::Delete("A:\\OLD.TXT"));
    EXPECT_FALSE(pc::dos::Rename("A:\\OLD.TXT", "A:\\NEW.TXT"));
    EXPECT_FALSE(pc::dos::MakeDir("A:\\NEWDIR"));
    EXPECT_FALSE(pc::dos::RemoveDir("A:\\SUB"));
    EXPECT_FALSE(pc::dos::SetAttributes("A:\\OLD.TXT", pc::dos::kAttrHidden));
    EXPECT_EQ(errors_, std::vector<int16_t>(8, pc::kErrPermissionDenied)) << way.how;
    EXPECT_EQ(ReadDos("A:\\OLD.TXT"), "old") << way.how;
    // Undoes the second way's chmod; otherwise the third way's refusals could come from the host
    // directory's mode instead of the fault.
    chmod(Host("ro").c_str(), 0755);
  }
  // Neither the refused Open nor the refused Rename may have left the new name on the host.
  EXPECT_EQ(fs::directory_entry(Host("ro/NEW.TXT")).exists(), false);
}

// A file open for writing asks the host about its drive when it is opened and committed, not
// at each write: a directory that stops being writable, or goes away, is met by the commit.
// What the profile and the test faults say is heeded at each write.
TEST_F(DosTest, AnOpenFileMeetsItsDrivesStateOnTheHostAtTheCommit) {
  struct Case {
    const char* what;
    std::function<void()> change, undo;
    int16_t write_code, commit_code;  // 0: goes through
  } cases[] = {
      {"the directory made read-only", [&] { chmod(Host("a").c_str(), 0555); },
       [&] { chmod(Host("a").c_str(), 0755); }, 0, pc::kErrPermissionDenied},
      {"the directory gone", [&] { fs::rename(Host("a"), Host("a-out")); },
       [&] { fs::rename(Host("a-out"), Host("a")); }, 0, pc::kErrDiskNotReady},
      {"the profile's read-only mark", [] { pc::Machine().drives['A'].readonly = true; },
       [] { pc::Machine().drives['A'].readonly = false; }, pc::kErrPermissionDenied,
       pc::kErrPermissionDenied},
      {"a disk taken out", [] { pc::dos::SetDriveFault(kA, pc::dos::DriveFault::NotReady); },
       [] { pc::dos::SetDriveFault(kA, pc::dos::DriveFault::None); }, pc::kErrDiskNotReady,
       pc::kErrDiskNotReady},
  };
  fs::create_directories(Host("a"));
  MapDrive('A', Host("a"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same file is used in every case, so opening for Output must empty it: the first two
    // cases leave "data" behind and the last two expect "".
    pc::dos::Handle h = pc::dos::Open("A:\\OUT.TXT", pc::dos::Mode::Output);
    ASSERT_GE(h, 0);
    c.change();
    errors_.clear();
    EXPECT_EQ(pc::dos::Write(h, "data", 4), c.write_code == 0);
    EXPECT_EQ(LastCode(), c.write_code);
    errors_.clear();
    EXPECT_EQ(pc::dos::Commit(h), c.commit_code == 0);
    EXPECT_EQ(LastCode(), c.commit_code);
    // Comes before the file is read back, because in the second case its host path does not exist
    // until the directory is renamed again.
    c.undo();
    pc::dos::Close(h);
    EXPECT_EQ(Get("a/OUT.TXT"), c.write_code == 0 ? "data" : "");
  }
}

TEST_F(DosTest, AFullDiskRefusesDataButNotNewNames) {
  pc::dos::Handle h = pc::dos::Open("OUT.TXT", pc::dos::Mode::Output);
  ASSERT_GE(h, 0);
  // Shows that the 0 below comes from the fault and not from a host disk that is really full.
  EXPECT_GT(pc::dos::FreeBytes(kC), 0);
  pc::dos::SetDriveFault(kC, pc::dos::DriveFault::Full);
  EXPECT_EQ(pc::dos::FreeBytes(kC), 0);
  EXPECT_FALSE(pc::dos::Write(h, "x", 1));
  EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrDiskFull});
  // Creating an empty file needs no room for data, so it succeeds while the fault is still set.
  EXPECT_GE(pc::dos::Open("EMPTY.TXT", pc::dos::Mode::Output), 0);
  pc::dos::SetDriveFault(kC, pc::dos::DriveFault::None);
  EXPECT_TRUE(pc::dos::Write(h, "y", 1));
  pc::dos::Close(h);
  EXPECT_EQ(Get("c/OUT.TXT"), "y");
}

TEST_F(DosTest, FreeBytesAreCappedForA32BitCaller) {
  int32_t free = pc::dos::FreeBytes(kC);
  struct statvfs vfs;
  ASSERT_EQ(statvfs(Host("c").c_str(), &vfs), 0);
  // Multiplied in 64 bits before the cap is applied: with 3,000,000,000 bytes free, both sides are
  // 2,147,483,647 and not a negative number.
  unsigned long long host = (unsigned long long)vfs.f_bavail * vfs.f_frsize;
  EXPECT_EQ(free, int32_t(std::min<unsigned long long>(host, INT32_MAX)));
}

TEST_F(DosTest, TheNthWriteFails) {
  // Armed before the Open, which does not count as a step: the first write passes, the second
  // fails, and the third passes because the failure happens once. The file then holds "one three".
  pc::dos::FailNthStep(2, pc::kErrDeviceIo);
  pc::dos::Handle h = pc::dos::Open("OUT.TXT", pc::dos::Mode::Output);
  EXPECT_TRUE(pc::dos::Write(h, "one ", 4));
  EXPECT_FALSE(pc::dos::Write(h, "two ", 4));
  EXPECT_TRUE(pc::dos::Write(h, "three", 5));
  EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrDeviceIo});

  // Retried, the failing write goes through.
  pc::dos::FailNthStep(1, pc::kErrDiskFull);
  // The failure is used up by the first attempt, so one Retry is enough and " four" is written
  // once.
  pc::ScopedErrorHandler retry([](int16_t) { return pc::ErrorAction::Retry; });
  EXPECT_TRUE(pc::dos::Write(h, " four", 5));
  pc::dos::Close(h);
  EXPECT_EQ(Get("c/OUT.TXT"), "one three four");
}

TEST_F(DosTest, EachDriveHasItsOwnCurrentDirectory) {
  Put("c/QVT/LABELS/ADDR.LBL", "addr");
  Put("d/WORK/NOTE.TXT", "note");
  MapDrive('D', Host("d"));
  ASSERT_TRUE(pc::dos::ChangeDir("qvt\\labels"));
  // A path with a drive letter changes that drive's directory without selecting the drive, so C:
  // stays current.
  ASSERT_TRUE(pc::dos::ChangeDir("D:\\work"));
  EXPECT_EQ(pc::dos::CurrentDrive(), kC);
  EXPECT_EQ(pc::dos::CurrentDir(kC), "QVT\\LABELS");
  EXPECT_EQ(pc::dos::CurrentDir(kD), "WORK");
  EXPECT_EQ(ReadDos("ADDR.LBL"), "addr");
  // Without a backslash after the colon, the name is taken relative to D:'s own directory, giving
  // D:\WORK\NOTE.TXT.
  EXPECT_EQ(ReadDos("D:NOTE.TXT"), "note");
  ASSERT_TRUE(pc::dos::SetCurrentDrive(kD));
  EXPECT_EQ(ReadDos("NOTE.TXT"), "note");
  EXPECT_FALSE(pc::dos::ChangeDir("C:\\NOWHERE"));
  // A file is no directory, so this fails like a missing path, and C: keeps the directory it had.
  EXPECT_FALSE(pc::dos::ChangeDir("C:\\QVT\\LABELS\\ADDR.LBL"));
  EXPECT_EQ(errors_, (std::vector<int16_t>{pc::kErrPathNotFound, pc::kErrPathNotFound}));
  EXPECT_EQ(pc::dos::CurrentDir(kC), "QVT\\LABELS");
  ASSERT_TRUE(pc::dos::ChangeDir("C:\\"));
  EXPECT_EQ(pc::dos::CurrentDir(kC), "");
}

TEST_F(DosTest, TheHostWorkingDirectoryInsideADriveIsTheCurrentDirectory) {
  fs::create_directories(Host("c/QVT/SUB"));
  fs::create_directories(Host("c/LongDirectoryName"));
  fs::create_directories(Host("elsewhere"));
  // The fallback for when the host's working directory lies in no drive or has no DOS name.
  pc::Machine().dos_cwd = "C:\\QVT";
  fs::path before = fs::current_path();
  struct Case {
    const char* host_cwd;
    bool map_d;
    int drive;
    const char* dir;
  } cases[] = {
      {"c/QVT/SUB", false, kC, "QVT\\SUB"},
      {"c", false, kC, ""},
      {"c/QVT/SUB", true, kD, "SUB"},  // D: is C:\QVT: the innermost drive counts
      {"elsewhere", false, kC, "QVT"},
      {"c/LongDirectoryName", false, kC, "QVT"},  // no DOS name: the profile's directory
  };
  for (const Case& c : cases) {
    // Drops the mapping a former case may have added, so that C: is again the innermost drive.
    pc::Machine().drives.erase('D');
    if (c.map_d) pc::Machine().drives['D'] = {Host("c/QVT").string(), false};
    fs::current_path(Host(c.host_cwd));
    // Reset takes the current drive and directory from the host's working directory, which
    // therefore needs to be changed only around this call.
    pc::dos::Reset();
    fs::current_path(before);
    EXPECT_EQ(pc::dos::CurrentDrive(), c.drive) << c.host_cwd;
    EXPECT_EQ(pc::dos::CurrentDir(c.drive), c.dir) << c.host_cwd;
  }
}

// The drive's host path is looked up afresh whenever it leads somewhere else than before: a
// link moved to another stick, or the stick's directory renamed and the link moved after it.
TEST_F(DosTest, ADriveFollowsItsHostPathWhereverItLeads) {
  Put("one/F.TXT", "one");
  Put("two/F.TXT", "two");
  fs::create_directory_symlink(Host("one"), Host("stick"));
  MapDrive('A', Host("stick"));
  EXPECT_EQ(ReadDos("A:\\F.TXT"), "one");
  fs::remove(Host("stick"));
  fs::create_directory_symlink(Host("two"), Host("stick"));
  EXPECT_EQ(ReadDos("A:\\F.TXT"), "two");
  // HostPath gives the path with the link resolved, so it shows which directory the drive really
  // leads to.
  EXPECT_EQ(pc::dos::HostPath("A:\\F.TXT"), fs::canonical(Host("two/F.TXT")).string());
  fs::rename(Host("two"), Host("three"));
  fs::remove(Host("stick"));
  fs::create_directory_symlink(Host("three"), Host("stick"));
  // The text is still "two" because only the directory's name changed; the HostPath check below is
  // what shows that the new path is used.
  EXPECT_EQ(ReadDos("A:\\F.TXT"), "two");
  EXPECT_EQ(pc::dos::HostPath("A:\\F.TXT"), fs::canonical(Host("three/F.TXT")).string());
  // With the link gone the path leads nowhere, which counts as a drive without a disk.
  fs::remove(Host("stick"));
  EXPECT_EQ(ReadDos("A:\\F.TXT"), "<error 71>");
  EXPECT_TRUE(WriteDos("C:\\G.TXT", "c"));  // the other drive is untouched
  EXPECT_EQ(Get("c/G.TXT"), "c");
}

}  // namespace
}  // namespace dostest
