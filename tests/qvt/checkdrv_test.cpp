// CHECKDRV: whether a drive exists, holds a disk and can be written, without leaving a trace.
#include <string>
#include <vector>

#include "common/checkdrv.h"
#include "fixture.h"
#include "platform/memory.h"

namespace {

using common::CHECKDRV;

// Drives beside C:: A: and B: are floppies in host directories, D: has no disk (its host
// directory is missing), E: is write-protected in the profile, F: by a disk fault, G: is
// not ready by a disk fault.
class CheckDrv : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    for (char letter : std::string("ABEFG")) MapDrive(letter);
    pc::Machine().drives['D'].host = Other('D').string();
    pc::Machine().drives['E'].readonly = true;
    pc::dos::SetDriveFault('F' - 'A', pc::dos::DriveFault::WriteProtected);
    pc::dos::SetDriveFault('G' - 'A', pc::dos::DriveFault::NotReady);
    SetFloppies(1);
  }
  void TearDown() override {
    for (char letter : std::string("ABEFG")) std::filesystem::remove_all(Other(letter));
    ProgramTest::TearDown();
  }
  std::filesystem::path Other(char letter) const {
    return drive_c.string() + "-" + char(letter - 'A' + 'a');
  }
  void MapDrive(char letter) {
    std::filesystem::create_directories(Other(letter));
    pc::Machine().drives[letter].host = Other(letter).string();
  }
  // What the BIOS equipment word reports.
  static void SetFloppies(int floppies) {
    pc::Machine().floppies = floppies;
    pc::mem::PokeWord(0x40, 0x10, pc::EquipmentWord(pc::Machine()));
  }
  // Every file on every disk of the machine, as host paths.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> files;
    for (const auto& [letter, drive] : pc::Machine().drives) {
      if (!std::filesystem::exists(drive.host)) continue;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.host))
        files.push_back(entry.path().string());
    }
    return files;
  }
};

TEST_F(CheckDrv, StatusOfEachKindOfDrive) {
  struct Case {
    std::string drive;
    int16_t status;
  };
  const std::vector<Case> cases = {
      {"C", 0},  {"c", 0},    {"C:\\QVT\\X", 0}, {"A:", 0}, {"B:", 2}, {"Q", 2}, {"", 2},
      {"1:", 2}, {"\x80", 2}, {"D:", 3},         {"G:", 3}, {"E:", 9}, {"e", 9}, {"F:", 9},
  };
  WriteFile("QVT/KEEP.TXT", "mine");
  std::vector<std::string> before = AllFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE("drive " + c.drive);
    EXPECT_EQ(CHECKDRV(c.drive), c.status);
    EXPECT_EQ(pc::dos::CurrentDrive(), 'C' - 'A');  // put back after trying the drive
  }
  EXPECT_EQ(AllFiles(), before);
  EXPECT_TRUE(errors.empty());
}

// DOS accepts B: on a one-floppy machine (it stands for the disk in A:); the BIOS count decides.
TEST_F(CheckDrv, DriveBNeedsASecondFloppy) {
  ASSERT_TRUE(pc::dos::SetCurrentDrive('B' - 'A'));
  pc::dos::SetCurrentDrive('C' - 'A');
  EXPECT_EQ(CHECKDRV("B"), 2);
  SetFloppies(2);
  EXPECT_EQ(CHECKDRV("B"), 0);
  EXPECT_EQ(CHECKDRV("A"), 0);
}

// The probe goes into the drive's current directory, and a disk that appears later is usable.
TEST_F(CheckDrv, ProbesTheCurrentDirectoryOfADiskPutInLater) {
  EXPECT_EQ(CHECKDRV("D"), 3);
  std::filesystem::create_directories(Other('D') / "SUB");
  ASSERT_TRUE(pc::dos::ChangeDir("D:\\SUB"));
  EXPECT_EQ(CHECKDRV("D"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(Other('D') / "SUB"));
  // The current directory vanished with the disk that held it: nothing can be created there.
  std::filesystem::remove_all(Other('D') / "SUB");
  EXPECT_EQ(CHECKDRV("D"), 9);
  std::filesystem::remove_all(Other('D'));
  EXPECT_TRUE(errors.empty());
}

// A file that happens to carry the probe's name is someone's file: it is neither emptied nor
// deleted, and the probe takes another name that it removes again.
TEST_F(CheckDrv, LeavesAFileWithTheProbeNameAlone) {
  WriteFile("QVT/LIKE-WOW.MAN", "user data");
  WriteFile("QVT/LIKE-WOW.M00", "more user data");
  EXPECT_EQ(CHECKDRV("C"), 0);
  EXPECT_EQ(ReadFile("QVT/LIKE-WOW.MAN"), "user data");
  EXPECT_EQ(ReadFile("QVT/LIKE-WOW.M00"), "more user data");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Host("QVT"))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2u);
}

}  // namespace
