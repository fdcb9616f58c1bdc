// DOS directory entries: delete, rename, directories, attributes, symlinks.
#include <sys/stat.h>

#include <functional>

#include "tests/platform/dos_fixture.h"

namespace dostest {
namespace {

using pc::dos::kAttrArchive;
using pc::dos::kAttrDirectory;
using pc::dos::kAttrHidden;
using pc::dos::kAttrReadOnly;

// Drives the calls that change directory entries and checks them from both sides: the result and
// error codes the DOS layer gives, and the files left on the host. Host files often have
// lower-case names while the calls use either case, so name matching is tested along the way.
// Refusals stand in tables that clear errors_ before each call and compare the whole vector, so a
// refused call must report exactly one code. The fixture's handler answers Resume, so a refused
// call returns to the test. Later steps build on the entries that earlier ones left.
TEST_F(DosTest, DeleteRemovesFilesOnly) {
  Put("c/GONE.TXT", "");
  Put("c/keep.txt", "");
  Put("c/SUB/X", "");
  // Makes KEEP.TXT the read-only case of the table; as a plain file it would be deleted just like
  // GONE.TXT.
  ASSERT_TRUE(pc::dos::SetAttributes("KEEP.TXT", kAttrReadOnly));
  ASSERT_TRUE(pc::dos::Delete("gone.txt"));
  EXPECT_FALSE(fs::exists(Host("c/GONE.TXT")));
  // GONE.TXT is missing because the call above deleted it. NODIR\X lacks its directory, which is a
  // different code from a missing file. The pattern is refused as a name although KEEP.TXT would
  // match it.
  struct Case {
    const char* name;
    int16_t code;
  } cases[] = {
      {"GONE.TXT", pc::kErrFileNotFound}, {"SUB", pc::kErrPathAccess},
      {"KEEP.TXT", pc::kErrPathAccess},   {"NODIR\\X", pc::kErrPathNotFound},
      {"NUL", pc::kErrPathAccess},        {"*.TXT", pc::kErrBadFileName},
  };
  for (const Case& c : cases) {
    errors_.clear();
    EXPECT_FALSE(pc::dos::Delete(c.name)) << c.name;
    EXPECT_EQ(errors_, std::vector<int16_t>{c.code}) << c.name;
  }
  EXPECT_TRUE(fs::exists(Host("c/keep.txt")));
}

TEST_F(DosTest, DeleteAndRenameOfASymlinkLeaveTheFileItLeadsTo) {
  Put("c/REAL.TXT", "real");
  Put("c/OTHER.TXT", "other");
  // The host resolves a relative target from the link's own directory, so both links lead to their
  // neighbours in c.
  fs::create_symlink("REAL.TXT", Host("c/LINK.TXT"));
  fs::create_symlink("OTHER.TXT", Host("c/ALIAS.TXT"));
  ASSERT_TRUE(pc::dos::Delete("LINK.TXT"));
  ASSERT_TRUE(pc::dos::Rename("ALIAS.TXT", "NEWNAME.TXT"));
  // A call that followed its link would show here: REAL.TXT would be gone, or OTHER.TXT would be
  // the one renamed.
  EXPECT_EQ(FindAll("*.*", 0), "NEWNAME.TXT OTHER.TXT REAL.TXT");
  EXPECT_EQ(ReadDos("REAL.TXT"), "real");
  EXPECT_EQ(ReadDos("OTHER.TXT"), "other");
  EXPECT_EQ(ReadDos("NEWNAME.TXT"), "other");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DosTest, RemoveDirOfASymlinkLeavesTheDirectoryItLeadsTo) {
  fs::create_directories(Host("c/EMPTY"));
  Put("c/FULL/X.TXT", "x");
  fs::create_directory_symlink("EMPTY", Host("c/LINK"));
  fs::create_directory_symlink("FULL", Host("c/TOFULL"));
  ASSERT_TRUE(pc::dos::RemoveDir("LINK"));
  // TOFULL is refused because the directory behind it holds X.TXT, while LINK, which leads to an
  // empty one, goes and EMPTY stays.
  EXPECT_FALSE(pc::dos::RemoveDir("TOFULL"));
  EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrPathAccess});
  EXPECT_EQ(FindAll("*.*", kAttrDirectory), "EMPTY FULL TOFULL");
}

TEST_F(DosTest, RenameMovesWithinADrive) {
  Put("c/old.txt", "content");
  Put("c/SUB/X", "");
  Put("c/taken.txt", "taken");
  MapDrive('D', Host("d"));
  fs::create_directories(Host("d"));
  ASSERT_TRUE(pc::dos::Rename("OLD.TXT", "sub\\new.txt"));
  EXPECT_EQ(Get("c/SUB/NEW.TXT"), "content");
  // Five cases share SUB\NEW.TXT as their source, which works because a refused rename leaves it
  // in place. SUB\x collides with the existing SUB\X, as case does not count.
  struct Case {
    const char* from;
    const char* to;
    int16_t code;
  } cases[] = {
      {"SUB\\NEW.TXT", "D:\\NEW.TXT", pc::kErrRenameAcrossDisks},
      {"SUB\\NEW.TXT", "TAKEN.TXT", pc::kErrFileExists},
      {"SUB\\NEW.TXT", "SUB\\x", pc::kErrFileExists},
      {"SUB\\NEW.TXT", "NODIR\\X", pc::kErrPathNotFound},
      {"MISSING.TXT", "OTHER.TXT", pc::kErrFileNotFound},
      {"SUB\\NEW.TXT", "BAD+NAME", pc::kErrBadFileName},
  };
  for (const Case& c : cases) {
    errors_.clear();
    EXPECT_FALSE(pc::dos::Rename(c.from, c.to)) << c.from << " " << c.to;
    EXPECT_EQ(errors_, std::vector<int16_t>{c.code}) << c.from << " " << c.to;
  }
  EXPECT_EQ(Get("c/taken.txt"), "taken");
  ASSERT_TRUE(pc::dos::Rename("SUB", "LABELS"));
  EXPECT_EQ(Get("c/LABELS/NEW.TXT"), "content");
}

TEST_F(DosTest, DirectoriesAreMadeAndRemoved) {
  Put("c/FULL/longfilename.txt", "");  // invisible, but the directory is not empty
  ASSERT_TRUE(pc::dos::MakeDir("NEW"));
  ASSERT_TRUE(pc::dos::MakeDir("new\\deeper"));
  ASSERT_TRUE(pc::dos::MakeDir("HERE"));
  // From here on the paths need their leading backslash, since a plain NEW would be looked up
  // inside HERE.
  ASSERT_TRUE(pc::dos::ChangeDir("HERE"));
  EXPECT_TRUE(fs::is_directory(Host("c/NEW/DEEPER")));
  struct Case {
    const char* what;
    // Returns true when the call was refused, so MakeDir and RemoveDir fit in one table.
    std::function<bool()> fails;
    int16_t code;
  } cases[] = {
      {"make existing", [] { return !pc::dos::MakeDir("\\NEW"); }, pc::kErrPathAccess},
      {"make without parent", [] { return !pc::dos::MakeDir("\\NO\\SUB"); }, pc::kErrPathNotFound},
      {"remove not empty", [] { return !pc::dos::RemoveDir("\\NEW"); }, pc::kErrPathAccess},
      {"remove invisible content", [] { return !pc::dos::RemoveDir("\\FULL"); },
       pc::kErrPathAccess},
      {"remove current", [] { return !pc::dos::RemoveDir("\\HERE"); }, pc::kErrPathAccess},
      {"remove root", [] { return !pc::dos::RemoveDir("\\"); }, pc::kErrPathAccess},
      {"remove missing", [] { return !pc::dos::RemoveDir("\\NONE"); }, pc::kErrPathNotFound},
  };
  for (const Case& c : cases) {
    errors_.clear();
    EXPECT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(errors_, std::vector<int16_t>{c.code}) << c.what;
  }
  // The inner directory has to go first: \NEW was refused above while it held DEEPER.
  ASSERT_TRUE(pc::dos::RemoveDir("\\NEW\\DEEPER"));
  ASSERT_TRUE(pc::dos::RemoveDir("\\new"));
  EXPECT_FALSE(fs::exists(Host("c/NEW")));
}

TEST_F(DosTest, AttributesComeFromTheHostAndStay) {
  Put("c/FILE.TXT", "x");
  Put("c/SUB/X", "");
  EXPECT_EQ(pc::dos::GetAttributes("FILE.TXT"), kAttrArchive);
  EXPECT_EQ(pc::dos::GetAttributes("SUB"), kAttrDirectory);
  EXPECT_EQ(pc::dos::GetAttributes("C:\\"), kAttrDirectory);

  ASSERT_TRUE(pc::dos::SetAttributes("FILE.TXT", kAttrReadOnly | kAttrArchive));
  EXPECT_EQ(pc::dos::GetAttributes("file.txt"), kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(fs::status(Host("c/FILE.TXT")).permissions() & fs::perms::owner_write, fs::perms::none);
  errors_.clear();
  EXPECT_EQ(pc::dos::Open("FILE.TXT", pc::dos::Mode::Output), -1);
  EXPECT_EQ(LastCode(), pc::kErrPathAccess);
  // The refused open must not have emptied the file on its way.
  EXPECT_EQ(ReadDos("FILE.TXT"), "x");

  // The new set replaces the old one, so read-only goes too and the write below succeeds.
  ASSERT_TRUE(pc::dos::SetAttributes("FILE.TXT", kAttrHidden));
  EXPECT_EQ(pc::dos::GetAttributes("FILE.TXT"), kAttrHidden);
  EXPECT_TRUE(WriteDos("FILE.TXT", "y"));

  errors_.clear();
  EXPECT_EQ(pc::dos::GetAttributes("NONE.TXT"), -1);
  EXPECT_FALSE(pc::dos::SetAttributes("NONE.TXT", 0));
  EXPECT_FALSE(pc::dos::SetAttributes("FILE.TXT", kAttrDirectory));
  // Nothing is cleared between the three calls, so the codes stand in call order.
  EXPECT_EQ(errors_,
            (std::vector<int16_t>{pc::kErrFileNotFound, pc::kErrFileNotFound, pc::kErrPathAccess}));
}

}  // namespace
}  // namespace dostest
