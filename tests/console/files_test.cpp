// The console's disk primitives on a headless PC: existence, lengths, matches, deletes, renames.
#include "console/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace fs = std::filesystem;

namespace {

// Drive A (current, in \WORK) and C hold files; B is mapped to a directory that is missing,
// a drive without a disk. Every error that reaches the program's handler is counted.
class DiskPrimitives : public ::testing::Test {
 protected:
  // The error handler goes in last, so the list holds just the errors raised once the drives are
  // set up. It answers Resume, which lets a test carry on and look at the list at its end.
  void SetUp() override {
    pc::BootForTest();
    // The process id keeps test processes that run side by side apart; the removal that follows
    // clears what an interrupted run with the same id left behind.
    root_ = fs::temp_directory_path() / ("qvt-files-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // The tests rely on these sizes and names: lengths 5, 0, 3 and 7, and LONGNAME.TXT at exactly
    // twelve characters, the widest a DOS name gets.
    Write("a/WORK/ADDR.LBL", "12345");
    Write("a/WORK/NOTES.TXT", "");
    Write("a/WORK/LONGNAME.TXT", "123");
    fs::create_directories(root_ / "a/WORK/SUB");
    Write("c/LABELS/SHIP.LBL", "1234567");
    // Z is left out of the map, so the tests can tell a letter that has no drive from B, which has
    // one without a disk.
    pc::Machine().drives = {{'A', {(root_ / "a").string()}},
                            {'B', {(root_ / "missing").string()}},
                            {'C', {(root_ / "c").string()}}};
    pc::Machine().dos_cwd = "A:\\WORK";
    pc::dos::Reset();
    pc::SetErrorHandler([this](int16_t code) {
      reported_.push_back(code);
      return pc::ErrorAction::Resume;
    });
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture, so it must be gone before the fixture is.
    pc::SetErrorHandler({});
    fs::remove_all(root_);
  }
  // Takes a host path below root_ and makes the directories it needs, so files can be written in
  // any order.
  void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary) << bytes;
  }

  fs::path root_;
  std::vector<int16_t> reported_;
};

// The answer is -1 for yes and 0 for no. Asking about B or Z is an ordinary no and must not reach
// the error handler.
TEST_F(DiskPrimitives, FileExistsFindsFilesAndDirectories) {
  struct Case {
    std::string name;
    int16_t exists;
  } cases[] = {
      {"ADDR.LBL", -1},
      {"addr.lbl", -1},
      {"SUB", -1},
      {"*.LBL", -1},
      {"C:\\LABELS\\SHIP.LBL", -1},
      {"C:\\LABELS", -1},
      {"MISSING.TXT", 0},
      {"", 0},
      {std::string("ADDR.LBL\0JUNK", 13), -1},                  // DOS reads up to the NUL
      {"A:\\WORK\\" + std::string(52, 'X') + "\\ADDR.LBL", 0},  // longer than 64
      {"B:\\ANY.TXT", 0},
      {"Z:\\ANY.TXT", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(console::FileExists(c.name), c.exists) << c.name;
  EXPECT_TRUE(reported_.empty());
}

// An empty file has length 0, so -1 is what marks a name without a length: a directory, a pattern,
// a missing file or an empty name.
TEST_F(DiskPrimitives, FileLengthOfFilesOnly) {
  struct Case {
    const char* name;
    int32_t length;
  } cases[] = {
      {"ADDR.LBL", 5}, {"NOTES.TXT", 0}, {"C:\\LABELS\\SHIP.LBL", 7}, {"C:*.*", -1},
      {"SUB", -1},     {"MISSING", -1},  {"B:\\ANY.TXT", -1},         {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(console::FileLength(c.name), c.length) << c.name;
  EXPECT_TRUE(reported_.empty());
}

TEST_F(DiskPrimitives, CountMatchesCountsFilesOnlyAndIsQuietOnADriveWithoutDisk) {
  // SUB matches the pattern too but is a directory, so the count is 3 and not 4.
  EXPECT_EQ(console::CountMatches("*.*"), 3);
  EXPECT_EQ(console::CountMatches("*.TXT"), 2);
  EXPECT_EQ(console::CountMatches("C:\\LABELS\\*.*"), 1);
  EXPECT_EQ(console::CountMatches("*.XYZ"), 0);
  EXPECT_EQ(console::CountMatches("B:*.*"), 0);
  EXPECT_EQ(console::CountMatches("Z:*.*"), 0);
  // Drives count from A = 0, so 2 is C. The same pattern found one file above; the 0 now comes
  // from the fault alone.
  pc::dos::SetDriveFault(2, pc::dos::DriveFault::NotReady);
  EXPECT_EQ(console::CountMatches("C:\\LABELS\\*.*"), 0);
  EXPECT_TRUE(reported_.empty());
}

// Element 0 carries the pattern in and stays as it is; the names go into the elements after it,
// padded with blanks to twelve characters.
TEST_F(DiskPrimitives, ListMatchesFillsElementsOfTwelveOrMore) {
  std::vector<std::string> list(5, std::string(12, ' '));
  list[0] = "*.*";
  console::ListMatches(list);
  EXPECT_EQ(list[0], "*.*");
  std::vector<std::string> names(list.begin() + 1, list.begin() + 4);
  // Sorted because the order in which the directory yields its files is not fixed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ADDR.LBL    ", "LONGNAME.TXT", "NOTES.TXT   "}));
  EXPECT_EQ(list[4], std::string(12, ' '));  // only three files match
  EXPECT_TRUE(reported_.empty());
}

TEST_F(DiskPrimitives, ListMatchesStopsAtAShortElementOrTheEndOfTheList) {
  // Three files match, so it is the element of eleven characters that ends the filling: the one
  // after it would be long enough but must stay blank.
  std::vector<std::string> list = {"*.*", std::string(14, 'x'), std::string(11, ' '),
                                   std::string(12, ' ')};
  console::ListMatches(list);
  EXPECT_EQ(list[1].size(), 14u);  // the name over blanks, the element as long as it was
  EXPECT_EQ(list[1].find('x'), std::string::npos);
  EXPECT_EQ(list[1].substr(12), "  ");
  EXPECT_EQ(list[2], std::string(11, ' '));
  EXPECT_EQ(list[3], std::string(12, ' '));

  // Room for one name while three files match: the list must not grow. Which name comes first is
  // open, so the test asks only that the element is no longer blank.
  std::vector<std::string> short_list = {"*.*", std::string(12, ' ')};
  console::ListMatches(short_list);
  EXPECT_EQ(short_list.size(), 2u);
  EXPECT_NE(short_list[1], std::string(12, ' '));

  std::vector<std::string> none = {"B:*.*", std::string(12, ' ')};
  console::ListMatches(none);
  EXPECT_EQ(none[1], std::string(12, ' '));
  EXPECT_TRUE(reported_.empty());
}

// The amount depends on the host's disk, so a mapped drive is only checked for more than 0. The
// case of the letter and text after it do not matter, and an empty text means the current drive.
TEST_F(DiskPrimitives, DiskFreeBytes) {
  EXPECT_GT(console::DiskFreeBytes("C"), 0);
  EXPECT_GT(console::DiskFreeBytes("c:\\"), 0);
  EXPECT_GT(console::DiskFreeBytes(""), 0);
  EXPECT_EQ(console::DiskFreeBytes("B"), 0);
  EXPECT_EQ(console::DiskFreeBytes("Z"), 0);
  EXPECT_EQ(console::DiskFreeBytes("1"), 0);
  EXPECT_TRUE(reported_.empty());
}

TEST_F(DiskPrimitives, DrivesAndCurrentDirectories) {
  EXPECT_EQ(console::CurrentDrive(), 'A');
  EXPECT_EQ(console::CurrentDirOf(""), "\\WORK");
  EXPECT_EQ(console::CurrentDirOf("a"), "\\WORK");
  // The map gives C no current directory, so it stands at its root. An empty result, unlike the
  // root, says that the drive cannot be asked.
  EXPECT_EQ(console::CurrentDirOf("C"), "\\");
  EXPECT_EQ(console::CurrentDirOf("B"), "");
  EXPECT_EQ(console::CurrentDirOf("Z"), "");
  EXPECT_EQ(console::DriveExists("c"), -1);
  EXPECT_EQ(console::DriveExists("Z"), 0);
  // An empty text names no drive here, while for DriveReadable below it means the current one.
  EXPECT_EQ(console::DriveExists(""), 0);
  EXPECT_EQ(console::DriveReadable("C"), -1);
  EXPECT_EQ(console::DriveReadable(""), -1);
  EXPECT_EQ(console::DriveReadable("B"), 0);
  EXPECT_EQ(console::DriveReadable("Z"), 0);
  EXPECT_TRUE(reported_.empty());
}

TEST_F(DiskPrimitives, FileAttributes) {
  EXPECT_NE(console::FileAttributes("SUB") & pc::dos::kAttrDirectory, 0);
  EXPECT_EQ(console::FileAttributes("ADDR.LBL") & pc::dos::kAttrDirectory, 0);
  // Failure is -1, which has every attribute bit set, so a caller must compare with -1 before
  // testing a single bit.
  EXPECT_EQ(console::FileAttributes("MISSING"), -1);
  EXPECT_EQ(console::FileAttributes("B:\\X"), -1);
  EXPECT_EQ(console::FileAttributes(""), -1);
  EXPECT_TRUE(reported_.empty());
}

// A missing drive is filled in from the current one, and a missing directory from that drive's
// current directory with a backslash added. A directory that is given stays as written, even a
// relative one such as SUB\. The extension starts at the first dot, so NAME.TAR.GZ splits into
// NAME and .TAR.GZ.
TEST_F(DiskPrimitives, SplitFileSpec) {
  struct Case {
    const char* filespec;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
  } cases[] = {
      {"C:\\LABELS\\ADDR.LBL", "C:", "\\LABELS\\", "ADDR", ".LBL"},
      {"ADDR", "A:", "\\WORK\\", "ADDR", ""},
      {"C:ADDR.LBL", "C:", "\\", "ADDR", ".LBL"},
      {"\\ROOT.TXT", "A:", "\\", "ROOT", ".TXT"},
      {"B:NAME.TAR.GZ", "B:", "\\", "NAME", ".TAR.GZ"},  // no disk: the root
      {"a:SUB\\X.", "a:", "SUB\\", "X", "."},
      {"", "A:", "\\WORK\\", "", ""},
  };
  for (const Case& c : cases) {
    // The old texts show that each part is overwritten, also when the result is empty.
    std::string drive = "old", directory = "old", name = "old", extension = "old";
    console::SplitFileSpec(c.filespec, drive, directory, name, extension);
    EXPECT_EQ(drive, c.drive) << c.filespec;
    EXPECT_EQ(directory, c.directory) << c.filespec;
    EXPECT_EQ(name, c.name) << c.filespec;
    EXPECT_EQ(extension, c.extension) << c.filespec;
  }
  EXPECT_TRUE(reported_.empty());
}

}  // namespace
