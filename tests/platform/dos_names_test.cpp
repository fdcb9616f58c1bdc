// DOS 8.3 names over host entries: case, long and invalid host names, new names in capitals.
#include "tests/platform/dos_fixture.h"

namespace dostest {
namespace {

using pc::dos::kAttrDirectory;
using pc::dos::kAttrHidden;

// Directories on the way are matched like the file itself: C:\SUB\DEEP.X has to reach
// c/sub/Deep.x.
TEST_F(DosTest, NamesMatchHostEntriesWhateverTheirCase) {
  Put("c/addr.lbl", "lower");
  Put("c/Mixed.Txt", "mixed");
  Put("c/UPPER.DAT", "upper");
  Put("c/sub/Deep.x", "deep");
  struct Case {
    const char* dos;
    const char* content;
  } cases[] = {
      {"ADDR.LBL", "lower"},   {"addr.lbl", "lower"},  {"Addr.Lbl", "lower"},
      {"MIXED.TXT", "mixed"},  {"upper.dat", "upper"}, {"C:\\SUB\\DEEP.X", "deep"},
      {"sub\\deep.X", "deep"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDos(c.dos), c.content) << c.dos;
  EXPECT_EQ(FindAll("*.*", 0x37), "ADDR.LBL MIXED.TXT SUB UPPER.DAT");
}

// Each name but the last breaks one rule: over eight characters before the dot, a second dot, an
// extension over three, a blank or a plus sign, nothing before the dot, or a dot with nothing
// after it.
TEST_F(DosTest, HostNamesWithoutA83NameAreInvisible) {
  for (const char* name : {"longfilename.txt", "a.b.c", "x.text", "with space", ".hidden", "trail.",
                           "plus+.txt", "ninechars", "ok.txt"})
    Put(std::string("c/") + name, "x");
  EXPECT_EQ(FindAll("*.*", 0x37), "OK.TXT");
  // No short alias is made up for a long host name, so its first eight letters find nothing (53).
  // The long name itself is malformed, which is a different error (64).
  EXPECT_EQ(ReadDos("LONGFILE.TXT"), "<error 53>");
  EXPECT_EQ(ReadDos("longfilename.txt"), "<error 64>");
}

TEST_F(DosTest, HostNamesThatAreNotUtf8AreInvisible) {
  // "A" and A with diaeresis spelt with more bytes than they need, and a lone Latin-1 byte.
  for (const char* name : {"\xc1\x81.TXT", "\xe0\x83\x84RGER.TXT", "\xc4RGER.TXT", "OK.TXT"})
    Put(std::string("c/") + name, "x");
  EXPECT_EQ(FindAll("*.*", 0x37), "OK.TXT");
  // A lax decoder would read C1 81 as 1 * 64 + 1 = 41h, the letter A, and find a file here.
  EXPECT_EQ(ReadDos("A.TXT"), "<error 53>");
  // Likewise E0 83 84 would give 3 * 64 + 4 = C4h, A with diaeresis, which is 8Eh in the code
  // page.
  EXPECT_EQ(ReadDos("\x8eRGER.TXT"), "<error 53>");
}

TEST_F(DosTest, OfCaseDuplicatesTheNameInCapitalsWins) {
  Put("c/addr.lbl", "lower");
  Put("c/ADDR.LBL", "upper");
  Put("c/Notes.txt", "mixed");
  Put("c/notes.txt", "lower");
  // A pair shows up once, and the listing must settle on the same entry that opening the name
  // does.
  EXPECT_EQ(FindAll("*.*", 0x37), "ADDR.LBL NOTES.TXT");
  EXPECT_EQ(ReadDos("addr.lbl"), "upper");
  EXPECT_EQ(ReadDos("NOTES.TXT"), "mixed");  // "Notes.txt" sorts before "notes.txt"
}

TEST_F(DosTest, NewEntriesGetCapitalNames) {
  ASSERT_TRUE(WriteDos("new.txt", "n"));
  ASSERT_TRUE(pc::dos::MakeDir("labels"));
  ASSERT_TRUE(WriteDos("labels\\addr.lbl", "a"));
  EXPECT_EQ(Get("c/NEW.TXT"), "n");
  EXPECT_EQ(Get("c/LABELS/ADDR.LBL"), "a");
  // Writing an existing file keeps its host name.
  Put("c/old.txt", "old");
  // The existing entry is looked up without regard to case before a name is made up; otherwise
  // OLD.TXT would appear beside old.txt and hide it from then on.
  ASSERT_TRUE(WriteDos("OLD.TXT", "new"));
  EXPECT_EQ(Get("c/old.txt"), "new");
  EXPECT_FALSE(fs::exists(Host("c/OLD.TXT")));
}

TEST_F(DosTest, CodePageNamesMapToUnicodeHostNames) {
  ASSERT_TRUE(WriteDos("\x8eRGER.TXT", "x"));  // 8Eh is A with diaeresis
  EXPECT_TRUE(fs::exists(Host("c/\xc3\x84RGER.TXT")));
  // The literal is split because a hex escape takes in all hex digits that follow: the b and e of
  // "bel" would become part of it.
  Put("c/\xc3\xbc"
      "bel.txt",
      "y");                        // u with diaeresis, 81h
  Put("c/\xe2\x82\xac.txt", "z");  // the euro sign has no code
  // The small u with diaeresis stays 81h while the plain letters turn into capitals. The order is
  // that of the code page bytes, 81h before 8Eh; the host's UTF-8 names would sort the other way
  // round.
  EXPECT_EQ(FindAll("*.TXT", 0),
            "\x81"
            "BEL.TXT \x8eRGER.TXT");
  EXPECT_EQ(ReadDos("\x81"
                    "bel.txt"),
            "y");
}

TEST_F(DosTest, WildcardsWorkOnTheElevenCharacterTemplate) {
  for (const char* name :
       {"ABC.LBL", "AXC.LBL", "ABCD.LBL", "AC.LBL", "README", "NOTES.TXT", "A.B", "A"})
    Put(std::string("c/") + name, "");
  struct Case {
    const char* pattern;
    const char* found;
  } cases[] = {
      {"*.*", "A A.B ABC.LBL ABCD.LBL AC.LBL AXC.LBL NOTES.TXT README"},
      {"*", "A README"},  // no dot: the extension must be blank
      {"*.", "A README"},
      {"A?C.LBL", "ABC.LBL AXC.LBL"},
      {"a?c.lbl", "ABC.LBL AXC.LBL"},
      {"*.LBL", "ABC.LBL ABCD.LBL AC.LBL AXC.LBL"},
      {"AB*.L*", "ABC.LBL ABCD.LBL"},
      {"A*XYZ.LBL", "ABC.LBL ABCD.LBL AC.LBL AXC.LBL"},  // what follows "*" counts for nothing
      {"A??.*", "A A.B ABC.LBL AC.LBL AXC.LBL"},         // "?" also matches the blank padding
      {"?.B", "A.B"},
      {"README", "README"},
      {"C:\\*.TXT", "NOTES.TXT"},
      {"C:*.TXT", "NOTES.TXT"},
      {"NOPE.*", ""},
      {"TOOLONGNAME.*", ""},
      {"", ""},
      {"\\NODIR\\*.*", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindAll(c.pattern, 0), c.found) << c.pattern;
  // A pattern that is too long or empty, or a directory that does not exist, just finds nothing.
  // Opening such names does raise an error.
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DosTest, AttributeMasksChooseDirectoriesAndHiddenEntries) {
  Put("c/FILE.TXT", "");
  Put("c/SECRET.TXT", "");
  Put("c/SUB/INNER.TXT", "");
  ASSERT_TRUE(pc::dos::SetAttributes("SECRET.TXT", kAttrHidden));
  ASSERT_TRUE(pc::dos::SetAttributes("FILE.TXT", pc::dos::kAttrReadOnly));
  // Mask bits widen the search and do not narrow it: FILE.TXT is read-only, yet mask 0 finds it,
  // while hidden entries and directories need their own bit. The volume bit is the exception, as
  // alone it shuts out plain files too.
  struct Case {
    const char* pattern;
    uint8_t mask;
    const char* found;
  } cases[] = {
      {"*.*", 0, "FILE.TXT"},
      {"*.*", pc::dos::kAttrReadOnly | pc::dos::kAttrArchive, "FILE.TXT"},
      {"*.*", kAttrDirectory, "FILE.TXT SUB"},
      {"*.*", kAttrHidden, "FILE.TXT SECRET.TXT"},
      {"*.*", 0x37, "FILE.TXT SECRET.TXT SUB"},
      {"SUB\\*.*", kAttrDirectory, ". .. INNER.TXT"},  // only subdirectories have them
      {"SUB\\*.*", 0, "INNER.TXT"},
      {"SUB\\*", kAttrDirectory, ". .."},
      {"SUB", kAttrDirectory, "SUB"},
      {"SUB", 0, ""},
      {"*.*", pc::dos::kAttrVolume, ""},  // no volume labels are kept
  };
  // The mask is cast because a uint8_t would be printed as a character.
  for (const Case& c : cases)
    EXPECT_EQ(FindAll(c.pattern, c.mask), c.found) << c.pattern << " mask " << int(c.mask);
}

TEST_F(DosTest, FoundEntriesCarryAttributesAndSize) {
  Put("c/DATA.LBL", std::string(1234, 'x'));
  Put("c/SUB/X", "");
  pc::dos::FindState state;
  pc::dos::FindEntry entry;
  ASSERT_TRUE(pc::dos::FindFirst("*.*", kAttrDirectory, state, entry));
  EXPECT_EQ(entry.name, "DATA.LBL");
  EXPECT_EQ(entry.size, 1234);
  EXPECT_EQ(entry.attributes, pc::dos::kAttrArchive);
  // The search continues from what FindFirst left in state, so the same object has to be passed
  // on.
  ASSERT_TRUE(pc::dos::FindNext(state, entry));
  EXPECT_EQ(entry.name, "SUB");
  EXPECT_EQ(entry.attributes, kAttrDirectory);
  EXPECT_EQ(entry.size, 0);
  EXPECT_FALSE(pc::dos::FindNext(state, entry));
  // A finished search stays finished: asking again must not start it over.
  EXPECT_FALSE(pc::dos::FindNext(state, entry));
}

}  // namespace
}  // namespace dostest
