// PRQUEUE's command line: options anywhere, in any case and order, each taken once; the file
// name is what is left, and only a name that finds a file counts.
#include "tests/prqueue/queue_fixture.h"

namespace queuetest {
namespace {

using prqueue::kCancelCurrent;
using prqueue::Options;
using prqueue::ReadCommandLine;

TEST_F(QueueTest, OptionsAreFoundAnywhereInAnyCaseAndOrder) {
  WriteFile("QVT/FILE.TXT", "x");
  WriteFile("QVT/QVTPRINT.000", "x");
  struct Case {
    const char* tail;
    int port;
    bool list;
    int cancel;
    bool remove, quiet;
    const char* file;
  } cases[] = {
      {"", 0, false, 0, false, false, ""},
      {"file.txt", 0, false, 0, false, false, "FILE.TXT"},
      {" \t file.txt  ", 0, false, 0, false, false, "FILE.TXT"},
      {"C:\\QVT\\QVTPRINT.000/ND /LPT2", 1, false, 0, false, true, "C:\\QVT\\QVTPRINT.000"},
      {"/lpt2 /nd FILE.txt", 1, false, 0, false, true, "FILE.TXT"},
      {"/LPT3 file.txt", 0, false, 0, false, false, "FILE.TXT"},  // no LPT3: LPT1
      {"file.txt /LPT", 0, false, 0, false, false, "FILE.TXT"},
      {"/LPT1/L", 0, true, 0, false, false, ""},
      {"/l/Lpt2", 1, true, 0, false, false, ""},  // /LPTn is taken out before /L
      {"/C2", 0, false, 2, false, false, ""},
      {"/c3 /c1", 0, false, 1, false, false, ""},
      {"/C5", 0, false, kCancelCurrent, false, false, ""},  // only /C1-/C4 name waiting jobs
      {"/c", 0, false, kCancelCurrent, false, false, ""},
      {"/R/ND", 0, false, 0, true, true, ""},
      {"/rfile.txt", 0, false, 0, true, false, "FILE.TXT"},
      {"/L/C1/R/ND/LPT2 file.txt", 1, true, 1, true, true, "FILE.TXT"},
      {"missing.txt", 0, false, 0, false, false, ""},
      {"*.TXT", 0, false, 0, false, false, "*.TXT"},  // find-first takes a wildcard
      {"FILE.TXT FILE.TXT", 0, false, 0, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    Options o = ReadCommandLine(c.tail);
    EXPECT_EQ(o.port, c.port);
    EXPECT_EQ(o.list, c.list);
    EXPECT_EQ(o.cancel, c.cancel);
    EXPECT_EQ(o.remove, c.remove);
    EXPECT_EQ(o.quiet, c.quiet);
    EXPECT_EQ(o.file, c.file);
  }
  EXPECT_EQ(ReadCommandLine("/c5").typed, "5");
  EXPECT_EQ(ReadCommandLine("nothing.txt").typed, "NOTHING.TXT");
}

TEST_F(QueueTest, HiddenSystemAndReadOnlyFilesCountDirectoriesDoNot) {
  WriteFile("QVT/HIDDEN.TXT", "x");
  WriteFile("QVT/LOCKED.TXT", "x");
  ASSERT_TRUE(pc::dos::SetAttributes("HIDDEN.TXT", pc::dos::kAttrHidden | pc::dos::kAttrSystem));
  fs::permissions(drive_c / "QVT/LOCKED.TXT", fs::perms(0444));
  fs::create_directories(drive_c / "QVT/SUB");
  EXPECT_EQ(ReadCommandLine("hidden.txt").file, "HIDDEN.TXT");
  EXPECT_EQ(ReadCommandLine("locked.txt").file, "LOCKED.TXT");
  EXPECT_EQ(ReadCommandLine("SUB").file, "");
}

// A link in the drive's folder counts when it leads to a file on the drive. One that leads out
// of it is found when its file is executable (the suite's programs are such links) but can
// never be opened, so it is no file to print: it would be queued and never printed.
TEST_F(QueueTest, OnlyALinkThatLeadsToAFileOnTheDriveCounts) {
  const fs::path outside = root / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "PROGRAM") << "#!/bin/sh\n";
  fs::permissions(outside / "PROGRAM", fs::perms(0755));
  std::ofstream(outside / "PLAIN") << "text";
  WriteFile("DATA/INSIDE.TXT", "inside");
  fs::create_symlink(outside / "PROGRAM", drive_c / "QVT/OUTPROG.TXT");
  fs::create_symlink(outside / "PLAIN", drive_c / "QVT/OUTTEXT.TXT");
  fs::create_symlink("../DATA/INSIDE.TXT", drive_c / "QVT/INSIDE.TXT");
  pc::dos::FindState state;
  pc::dos::FindEntry entry;
  ASSERT_TRUE(pc::dos::FindFirst("OUTPROG.TXT", 0, state, entry));  // found, as a program file
  for (auto [tail, file] :
       {std::pair{"outprog.txt", ""}, std::pair{"outtext.txt", ""}, std::pair{"OUT*.*", ""},
        std::pair{"inside.txt", "INSIDE.TXT"}, std::pair{"*.TXT", "*.TXT"}}) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(ReadCommandLine(tail).file, file);
  }
  EXPECT_TRUE(errors.empty());
}

// A name on a drive without a disk, or a line far longer than any name, is no file, and no
// error reaches the program.
TEST_F(QueueTest, ALongLineOrAMissingDiskIsNoFile) {
  pc::Machine().drives['D'].host = (drive_c / "nodisk").string();
  pc::dos::Reset();
  EXPECT_EQ(ReadCommandLine("D:\\FILE.TXT").file, "");
  const std::string tail = std::string(9990, 'x') + "/LPT2/R";
  Options o = ReadCommandLine(tail);
  EXPECT_EQ(o.file, "");
  EXPECT_EQ(o.port, 1);
  EXPECT_TRUE(o.remove);
  EXPECT_EQ(o.typed, std::string(9990, 'X'));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace queuetest
