// QUALIFYP: file names as users type them, tested and completed.
#include <string>
#include <vector>

#include "common/qualifyp.h"
#include "fixture.h"

namespace {

using common::QUALIFYP;

// C: has the current directory \WORK; A: is a writable floppy whose current directory is \SUB;
// D: has no disk in it; E: is write-protected.
class Qualifyp : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::filesystem::create_directories(Host("WORK"));
    WriteFile("WORK/PRESENT.LBL", "x");
    ASSERT_TRUE(pc::dos::ChangeDir("C:\\WORK"));
    MapDrive('A', "a");
    std::filesystem::create_directories(Other("a") / "SUB");
    ASSERT_TRUE(pc::dos::ChangeDir("A:\\SUB"));
    pc::Machine().drives['D'].host = Other("d").string();  // never created
    MapDrive('E', "e");
    pc::Machine().drives['E'].readonly = true;
  }
  void TearDown() override {
    for (const char* name : {"a", "e"}) std::filesystem::remove_all(Other(name));
    ProgramTest::TearDown();
  }
  std::filesystem::path Other(const std::string& name) const {
    return drive_c.string() + "-" + name;
  }
  void MapDrive(char letter, const std::string& name) {
    std::filesystem::create_directories(Other(name));
    pc::Machine().drives[letter].host = Other(name).string();
  }
};

struct Case {
  const char* filespec;
  int16_t flags;
  int16_t status;
  const char* completed;  // empty after every fault
};

TEST_F(Qualifyp, StatusesAndCompletedNames) {
  const std::vector<Case> cases = {
      // Completion: the current drive, and its current directory for an empty one.
      {"labels", 0, 0, "C:\\WORK\\LABELS"},
      {"a:addr.lbl", 0, 0, "A:\\ADDR.LBL"},
      {"c:/work/x.txt", 0, 0, "C:\\WORK\\X.TXT"},
      {"\\\\work\\\\x", 0, 0, "C:\\WORK\\X"},
      {"present.lbl", 14, 0, "C:\\WORK\\PRESENT.LBL"},
      // 8.3 limits: 8 characters in the name and in the extension, a single dot.
      {"abcdefgh.abcdefgh", 0, 0, "C:\\WORK\\ABCDEFGH.ABCDEFGH"},
      {"abcdefghi.txt", 0, 1, ""},
      {"addr.abcdefghi", 0, 1, ""},
      {"c:\\abcdefghi\\x", 0, 1, ""},
      {"addr.txt.bak", 0, 1, ""},
      // Parts out of order: a directory after the dot, a drive after a directory or a drive.
      {"c:\\my.dir\\x", 0, 1, ""},
      {"\\work\\c:x", 0, 1, ""},
      {"c:d:x", 0, 1, ""},
      // Wildcards: refused without flag 1, not counted as name characters with it, and
      // neither a directory nor a drive may follow one.
      {"addr?.lbl", 14, 6, ""},
      {"*.lbl", 0, 6, ""},
      {"*.lbl", 1, 0, "C:\\WORK\\*.LBL"},
      {"a?dr.*", 1, 0, "C:\\WORK\\A?DR.*"},
      {"????????????.lbl", 1, 0, "C:\\WORK\\????????????.LBL"},
      {"*\\x", 1, 1, ""},
      {"c*:x", 1, 1, ""},
      // Drives: two letters, one that does not exist, no disk, write protection.
      {"cc:x", 0, 2, ""},
      {"q:x", 0, 0, "Q:\\X"},
      {"q:x", 2, 2, ""},
      {"d:x", 2, 3, ""},
      {"e:x", 2, 9, ""},
      {"e:x", 0, 0, "E:\\X"},
      {"e:x", 4, 9, ""},            // 4 checks the drive as well
      {"e:x", 4 + 16, 0, "E:\\X"},  // 16: only to be read
      {"e:x", 8 + 16, 8, ""},
      {"d:x", 8 + 16, 3, ""},
      // Directories: one that is missing, no name, a directory's name, a file that is not there.
      {"c:\\nodir\\x.lbl", 14, 5, ""},
      {"c:\\nodir\\x.lbl", 0, 0, "C:\\NODIR\\X.LBL"},
      {"c:\\nodir\\x.lbl", 2, 0, "C:\\NODIR\\X.LBL"},
      {"c:\\", 14, 7, ""},
      {"c:\\work\\", 0, 7, ""},
      {"c:\\work", 0, 7, ""},
      {"c:\\qvt", 14, 7, ""},
      {"missing.lbl", 14, 8, ""},
      {"missing.lbl", 8, 8, ""},
      {"q:missing.lbl", 8, 2, ""},  // 8 alone checks the drive as well
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filespec) + " flags " + std::to_string(c.flags));
    int16_t status = -1;
    std::string drive, directory, name, extension;
    EXPECT_EQ(QUALIFYP(c.filespec, c.flags, status, drive, directory, name, extension), c.completed);
    EXPECT_EQ(status, c.status);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(Qualifyp, EveryForbiddenCharacterIsInvalid) {
  std::string forbidden = " \"+,;<=>[]|\x01\x1f\t";
  for (char ch : forbidden) {
    SCOPED_TRACE(int(uint8_t(ch)));
    int16_t status = -1;
    std::string drive, directory, name, extension;
    EXPECT_EQ(
        QUALIFYP(std::string("ad") + ch + "r.txt", 0, status, drive, directory, name, extension),
        "");
    EXPECT_EQ(status, 1);
  }
  // Codes from 128 up are name characters.
  int16_t status = -1;
  std::string drive, directory, name, extension;
  EXPECT_EQ(QUALIFYP("\x84\x94\x81.txt", 0, status, drive, directory, name, extension),
            "C:\\WORK\\\x84\x94\x81.TXT");
  EXPECT_EQ(status, 0);
}

TEST_F(Qualifyp, ReturnsItsParts) {
  int16_t status = -1;
  std::string drive, directory, name, extension;
  QUALIFYP("labels", 0, status, drive, directory, name, extension);
  EXPECT_EQ(drive, "C:");
  EXPECT_EQ(directory, "\\WORK\\");
  EXPECT_EQ(name, "LABELS");
  EXPECT_EQ(extension, "");

  QUALIFYP("a:\\x.y", 0, status, drive, directory, name, extension);
  EXPECT_EQ(drive + directory + name + "|" + extension, "A:\\X|Y");

  // A fault in the scan leaves the parts collected before it, and nothing after it.
  QUALIFYP("c:\\work\\toolongname.lbl", 0, status, drive, directory, name, extension);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(drive, "C");
  EXPECT_EQ(directory, "\\WORK\\");
  EXPECT_EQ(name + extension, "");
}

// Floppy drives take an empty directory as their root; only flag 4 sends them to their
// current directory, which must then exist. Drive C: always uses its current directory.
TEST_F(Qualifyp, EmptyDirectoryOnFloppiesAndOnOtherDrives) {
  const std::vector<Case> cases = {
      {"a:x", 0, 0, "A:\\X"},       {"a:x", 2, 0, "A:\\X"},       {"a:x", 4, 0, "A:\\SUB\\X"},
      {"c:x", 0, 0, "C:\\WORK\\X"}, {"c:x", 4, 0, "C:\\WORK\\X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filespec) + " flags " + std::to_string(c.flags));
    int16_t status = -1;
    std::string drive, directory, name, extension;
    EXPECT_EQ(QUALIFYP(c.filespec, c.flags, status, drive, directory, name, extension), c.completed);
    EXPECT_EQ(status, c.status);
  }
}

// An empty subdirectory holds only "." and "..", which is enough to prove it exists.
TEST_F(Qualifyp, EmptyDirectoryExists) {
  std::filesystem::create_directories(Host("EMPTY"));
  int16_t status = -1;
  std::string drive, directory, name, extension;
  EXPECT_EQ(QUALIFYP("c:\\empty\\new.lbl", 4, status, drive, directory, name, extension),
            "C:\\EMPTY\\NEW.LBL");
  EXPECT_EQ(status, 0);
}

}  // namespace
