// Directory listings kept from one call to the next: what changes behind the program's back is
// seen by the next call all the same.
#include "tests/platform/dos_fixture.h"

#include <functional>

namespace dostest {
namespace {

constexpr uint8_t kAll = 0x37;

// The host names are in small letters, so that a DOS name finds its file only through the
// directory's listing.
TEST_F(DosTest, AKeptListingNeverHidesWhatChangedBehindTheProgramsBack) {
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* names;    // what a search of the directory finds afterwards
    const char* looked;   // a DOS name read afterwards
    const char* content;  // what reading it gives
  } cases[] = {
      {"a file made", [&] { Put("c/sub/new.txt", "new"); }, ". .. NEW.TXT OLD.TXT", "NEW.TXT",
       "new"},
      {"a file deleted", [&] { fs::remove(Host("c/sub/old.txt")); }, ". ..", "OLD.TXT",
       "<error 53>"},
      {"a file renamed", [&] { fs::rename(Host("c/sub/old.txt"), Host("c/sub/new.txt")); },
       ". .. NEW.TXT", "OLD.TXT", "<error 53>"},
      {"the directory swapped for another of its name",
       [&] {
         fs::rename(Host("c/sub"), Host("c/was"));
         Put("c/sub/new.txt", "swapped");
       },
       ". .. NEW.TXT", "NEW.TXT", "swapped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Host("c"));
    Put("c/sub/old.txt", "old");
    // Looked at twice, so that the second look is given what the first one listed.
    for (int look = 0; look < 2; ++look) {
      EXPECT_EQ(FindAll("C:\\SUB\\*.*", kAll), ". .. OLD.TXT");
      EXPECT_EQ(ReadDos("C:\\SUB\\OLD.TXT"), "old");
      EXPECT_EQ(ReadDos("C:\\SUB\\NEW.TXT"), "<error 53>");
    }
    c.change();
    EXPECT_EQ(FindAll("C:\\SUB\\*.*", kAll), c.names);
    EXPECT_EQ(ReadDos(std::string("C:\\SUB\\") + c.looked), c.content);
  }
}

// What the program itself makes, renames and removes is found at once, in every directory it
// has looked at.
TEST_F(DosTest, WhatTheProgramChangesIsFoundAtOnce) {
  Put("c/one/a.txt", "a");
  Put("c/two/b.txt", "b");
  EXPECT_EQ(FindAll("C:\\ONE\\*.TXT", kAll), "A.TXT");
  EXPECT_EQ(FindAll("C:\\TWO\\*.TXT", kAll), "B.TXT");
  ASSERT_TRUE(WriteDos("C:\\ONE\\NEW.TXT", "n"));
  ASSERT_TRUE(pc::dos::Rename("C:\\TWO\\B.TXT", "C:\\TWO\\C.TXT"));
  ASSERT_TRUE(pc::dos::MakeDir("C:\\ONE\\SUB"));
  EXPECT_EQ(FindAll("C:\\ONE\\*.*", kAll), ". .. A.TXT NEW.TXT SUB");
  EXPECT_EQ(FindAll("C:\\TWO\\*.TXT", kAll), "C.TXT");
  ASSERT_TRUE(pc::dos::Delete("C:\\ONE\\A.TXT"));
  ASSERT_TRUE(pc::dos::RemoveDir("C:\\ONE\\SUB"));
  EXPECT_EQ(FindAll("C:\\ONE\\*.*", kAll), ". .. NEW.TXT");
  EXPECT_EQ(ReadDos("C:\\TWO\\C.TXT"), "b");
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace dostest
