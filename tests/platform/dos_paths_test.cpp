// DOS paths: current directories, ".." at the root, symlinks kept inside the drive.
#include "platform/dos_internal.h"
#include "tests/platform/dos_fixture.h"

namespace dostest {
namespace {

TEST_F(DosTest, PathsResolveAgainstTheDrivesCurrentDirectory) {
  Put("c/A/B/F.TXT", "f");
  ASSERT_TRUE(pc::dos::ChangeDir("C:\\A"));
  // The drive's current directory is A here. A name with no leading backslash starts from it,
  // "C:B/F.TXT" too; a slash counts as a backslash, letter case does not matter, ".." above the
  // root stays at the root, and a doubled backslash or a trailing dot is dropped.
  for (const char* name :
       {"B\\F.TXT", "\\A\\B\\F.TXT", "C:B/F.TXT", "c:/a/b/f.txt", "..\\A\\B\\F.TXT",
        "..\\..\\..\\A\\B\\F.TXT", ".\\B\\.\\F.TXT", "B\\..\\B\\F.TXT", "B\\\\F.TXT", "B\\F.TXT."})
    EXPECT_EQ(ReadDos(name), "f") << name;
  EXPECT_EQ(pc::dos::HostPath("B\\f.txt"), fs::canonical(Host("c/A/B/F.TXT")).string());
  // Where nothing has the name, the path is made up from its parts in capitals, missing
  // directories included: X\Y\z.txt below gives X/Y/Z.TXT under A.
  EXPECT_EQ(pc::dos::HostPath("B\\new.txt"), fs::canonical(Host("c/A/B")).string() + "/NEW.TXT");
  EXPECT_EQ(pc::dos::HostPath("X\\Y\\z.txt"), fs::canonical(Host("c/A")).string() + "/X/Y/Z.TXT");
}

// Replace syncs the directory that holds the new name: Resolve must say which one that is.
TEST_F(DosTest, ResolvedNamesKnowTheDirectoryThatHoldsThem) {
  Put("c/SUB/F.TXT", "f");
  std::string root = fs::canonical(Host("c")).string();
  // dir is the directory the last part of the name stands in, whether that part exists or not. For
  // SUB it is the root, and the root, with nothing above it on the drive, stands for itself.
  struct Case {
    const char* name;
    std::string dir;
  } cases[] = {
      {"SUB\\F.TXT", root + "/SUB"},
      {"SUB\\NEW.TXT", root + "/SUB"},
      {"SUB", root},
      {"C:\\", root},
  };
  for (const Case& c : cases) {
    pc::dos::detail::Resolved r;
    ASSERT_EQ(pc::dos::detail::Resolve(c.name, r), pc::kErrNone) << c.name;
    EXPECT_EQ(r.dir, c.dir) << c.name;
  }
}

TEST_F(DosTest, DotDotStopsAtTheRoot) {
  Put("outside.txt", "secret");
  Put("c/INSIDE.TXT", "inside");
  // The ".." stays at the root, so OUTSIDE.TXT is looked for there and is simply not found, code
  // 53, with no path error.
  EXPECT_EQ(ReadDos("..\\OUTSIDE.TXT"), "<error 53>");
  EXPECT_EQ(ReadDos("\\..\\..\\INSIDE.TXT"), "inside");
  EXPECT_EQ(pc::dos::HostPath("..\\..\\outside.txt"),
            fs::canonical(Host("c")).string() + "/OUTSIDE.TXT");
  ASSERT_TRUE(pc::dos::ChangeDir(".."));
  // At the root the current directory is an empty string, with no backslash.
  EXPECT_EQ(pc::dos::CurrentDir(2), "");
}

TEST_F(DosTest, SymlinksLeadingOutOfTheDriveAreRefused) {
  Put("outside/X.TXT", "outside");
  Put("secret.txt", "secret");
  Put("c/A/B/F.TXT", "inside");
  fs::create_directory_symlink(Host("outside"), Host("c/OUT"));
  fs::create_directory_symlink(Host("c/A"), Host("c/IN"));
  fs::create_symlink(Host("secret.txt"), Host("c/ESC.TXT"));
  fs::create_symlink(Host("nothere.txt"), Host("c/DANGLE.TXT"));
  // A relative target counts from the link's own directory: from c/A two steps up lead out of the
  // drive, while B/F.TXT stays inside it.
  fs::create_symlink("../../secret.txt", Host("c/A/REL.TXT"));
  fs::create_symlink("B/F.TXT", Host("c/A/GOOD.TXT"));

  EXPECT_EQ(ReadDos("IN\\B\\F.TXT"), "inside");
  EXPECT_EQ(ReadDos("A\\GOOD.TXT"), "inside");
  // A link that leads out gives 76 when it is a directory on the way to the name, and 75 when it
  // is the last part.
  EXPECT_EQ(ReadDos("OUT\\X.TXT"), "<error 76>");
  EXPECT_EQ(ReadDos("ESC.TXT"), "<error 75>");
  EXPECT_EQ(ReadDos("A\\REL.TXT"), "<error 75>");
  // ReadDos leaves its last error in errors_, which would spoil the count below.
  errors_.clear();
  EXPECT_FALSE(WriteDos("ESC.TXT", "overwritten"));
  // The link's target does not exist, so a write that followed it would make a file outside the
  // drive.
  EXPECT_FALSE(WriteDos("DANGLE.TXT", "created"));
  EXPECT_FALSE(pc::dos::ChangeDir("OUT"));
  EXPECT_EQ(errors_, (std::vector<int16_t>{75, 75, 75}));
  EXPECT_EQ(Get("secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(Host("nothere.txt")));
  // Links that lead out are left out of a search, so OUT, ESC.TXT and DANGLE.TXT are missing here
  // and REL.TXT below. The root has no "." and ".." entries; A has them.
  EXPECT_EQ(FindAll("*.*", 0x37), "A IN");
  EXPECT_EQ(FindAll("A\\*.*", 0x37), ". .. B GOOD.TXT");
  EXPECT_EQ(pc::dos::HostPath("ESC.TXT"), std::nullopt);
  EXPECT_EQ(pc::dos::HostPath("OUT\\X.TXT"), std::nullopt);
}

// The suite's directory holds its programs as links to the installed binaries: the drive shows
// them as read-only files, and nothing done on the drive reads or changes the binary.
TEST_F(DosTest, ALinkOutOfTheDriveToAProgramIsAReadOnlyProgramFile) {
  Put("bin/prog", "#binary");
  fs::permissions(Host("bin/prog"), fs::perms(0755));
  Put("c/QVT/X", "");
  fs::create_symlink(Host("bin/prog"), Host("c/QVT/PROG.COM"));
  pc::dos::FindState state;
  pc::dos::FindEntry entry;
  // Mask 0 is enough to find it, so neither the read-only nor the archive attribute has to be
  // asked for.
  ASSERT_TRUE(pc::dos::FindFirst("QVT\\PROG.*", 0, state, entry));
  EXPECT_EQ(entry.name, "PROG.COM");
  // The size of the binary, 7 bytes, and not the length of the link's path.
  EXPECT_EQ(entry.size, 7);
  EXPECT_EQ(entry.attributes, pc::dos::kAttrReadOnly | pc::dos::kAttrArchive);
  EXPECT_EQ(ReadDos("QVT\\PROG.COM"), "<error 75>");
  // The path names the link itself. Only the directory goes through canonical, which would follow
  // PROG.COM to the binary.
  EXPECT_EQ(pc::dos::HostPath("QVT\\prog.com"),
            fs::canonical(Host("c/QVT")).string() + "/PROG.COM");

  errors_.clear();
  EXPECT_FALSE(WriteDos("QVT\\PROG.COM", "overwritten"));
  EXPECT_FALSE(WriteDos("QVT\\PROG.COM", "more", pc::dos::Mode::Append));
  EXPECT_FALSE(pc::dos::SetAttributes("QVT\\PROG.COM", 0));
  EXPECT_FALSE(pc::dos::Delete("QVT\\PROG.COM"));
  // Here the link itself is at stake: a rename over PROG.COM would leave the binary alone but put
  // X in the link's place.
  EXPECT_FALSE(pc::dos::Replace("QVT\\X", "QVT\\PROG.COM"));
  EXPECT_EQ(errors_, (std::vector<int16_t>{75, 75, 75, 75, 75}));
  EXPECT_EQ(pc::dos::GetAttributes("QVT\\PROG.COM"),
            pc::dos::kAttrReadOnly | pc::dos::kAttrArchive);
  EXPECT_EQ(Get("bin/prog"), "#binary");
  EXPECT_EQ(fs::status(Host("bin/prog")).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_TRUE(fs::is_symlink(Host("c/QVT/PROG.COM")));
}

// A search and a look at one name give an entry the same attributes: read-only from the host's
// permission of the file itself, and of a link inside the drive from the file it leads to.
TEST_F(DosTest, ASearchGivesTheAttributesOfWhatAnEntryStandsFor) {
  struct Case {
    const char* what;
    fs::perms file_mode;  // of c/real.txt
    bool through_link;    // the entry looked at is c/LINK.TXT, leading to c/real.txt
    uint8_t attributes;
  } cases[] = {
      {"a file", fs::perms(0644), false, pc::dos::kAttrArchive},
      {"a file of mode 0444", fs::perms(0444), false,
       pc::dos::kAttrReadOnly | pc::dos::kAttrArchive},
      {"a link to a file", fs::perms(0644), true, pc::dos::kAttrArchive},
      {"a link to a file of mode 0444", fs::perms(0444), true,
       pc::dos::kAttrReadOnly | pc::dos::kAttrArchive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Host("c"));
    Put("c/real.txt", "text");
    // Set after the file is written, since mode 0444 would refuse the open for writing to anyone
    // but root.
    fs::permissions(Host("c/real.txt"), c.file_mode);
    if (c.through_link) fs::create_symlink(Host("c/real.txt"), Host("c/LINK.TXT"));
    const char* name = c.through_link ? "LINK.TXT" : "REAL.TXT";
    pc::dos::FindState state;
    pc::dos::FindEntry entry;
    ASSERT_TRUE(pc::dos::FindFirst(name, 0x37, state, entry));
    EXPECT_EQ(entry.name, name);
    EXPECT_EQ(entry.size, 4);
    EXPECT_EQ(entry.attributes, c.attributes);
    EXPECT_EQ(pc::dos::GetAttributes(name), c.attributes);
  }
}

TEST_F(DosTest, BadNamesAreRefused) {
  struct Case {
    const char* name;
    int16_t code;
  } cases[] = {
      {"TOOLONGNAME.TXT", pc::kErrBadFileName},
      {"A.TOOL", pc::kErrBadFileName},
      {"A+B.TXT", pc::kErrBadFileName},
      {"A*.TXT", pc::kErrBadFileName},
      {"A?.TXT", pc::kErrBadFileName},
      {"A.B.C", pc::kErrBadFileName},
      {"A B.TXT", pc::kErrBadFileName},
      {"AB:C.TXT", pc::kErrBadFileName},
      {"", pc::kErrBadFileName},
      {"Q:\\X.TXT", pc::kErrPathNotFound},
      {"NODIR\\X.TXT", pc::kErrPathNotFound},
      {"FILE.TXT\\X.TXT", pc::kErrPathNotFound},
  };
  Put("c/FILE.TXT", "");
  for (const Case& c : cases) {
    errors_.clear();
    EXPECT_EQ(pc::dos::Open(c.name, pc::dos::Mode::Output), -1) << c.name;
    EXPECT_EQ(errors_, std::vector<int16_t>{c.code}) << c.name;
  }
  EXPECT_EQ(pc::dos::HostPath("A+B.TXT"), std::nullopt);
  EXPECT_EQ(pc::dos::HostPath("Q:\\X.TXT"), std::nullopt);
}

TEST_F(DosTest, NulIsInEveryDirectoryAndSwallowsWrites) {
  Put("c/SUB/X", "");
  for (const char* name : {"NUL", "nul", "NUL.TXT", "SUB\\NUL", "C:\\SUB\\NUL", "NUL:"}) {
    pc::dos::Handle h = pc::dos::Open(name, pc::dos::Mode::Output);
    ASSERT_GE(h, 0) << name;
    EXPECT_TRUE(pc::dos::Write(h, "abc", 3));
    EXPECT_TRUE(pc::dos::Close(h));
  }
  EXPECT_EQ(ReadDos("NUL"), "");
  // The directory before NUL must exist; a missing one is a path error, code 76.
  EXPECT_EQ(ReadDos("NODIR\\NUL"), "<error 76>");
  EXPECT_EQ(FindAll("*.*", 0x37), "SUB");
  EXPECT_FALSE(fs::exists(Host("c/NUL")));
  EXPECT_EQ(pc::dos::HostPath("NUL"), std::nullopt);
}

TEST_F(DosTest, PrinterDevicesWriteToTheirPorts) {
  pc::Machine().lpt[0].target = "sim";
  pc::Machine().lpt[1].target = "sim";
  pc::printer::Reset();
  struct Case {
    const char* name;
    int port;
  } cases[] = {{"LPT1", 0},     {"PRN", 0},      {"lpt1:", 0},
               {"LPT1:BIN", 0}, {"C:\\LPT2", 1}, {"LPT2:bin", 1}};
  for (const Case& c : cases) {
    // Four of the names share port 0, so what the case before sent must go first.
    pc::printer::Sim(c.port).received.clear();
    pc::dos::Handle h = pc::dos::Open(c.name, pc::dos::Mode::Output);
    ASSERT_GE(h, 0) << c.name;
    EXPECT_TRUE(pc::dos::Write(h, "\x1b@A\r\n", 5));
    pc::dos::Close(h);
    // All 5 bytes arrive as they were written, CR LF included, with or without ":BIN".
    EXPECT_EQ(pc::printer::Sim(c.port).received, "\x1b@A\r\n") << c.name;
  }
  EXPECT_EQ(ReadDos("LPT1"), "");
  pc::printer::Sim(0).offline = true;
  pc::dos::Handle h = pc::dos::Open("LPT1", pc::dos::Mode::Output);
  // Cleared after the open, so the error checked below is the write's own.
  errors_.clear();
  EXPECT_FALSE(pc::dos::Write(h, "x", 1));
  EXPECT_FALSE(errors_.empty());
  EXPECT_FALSE(fs::exists(Host("c/LPT1")));
}

}  // namespace
}  // namespace dostest
