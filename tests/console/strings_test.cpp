// The console's number, string and list primitives.
#include "console/strings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace {

using Strings = std::vector<std::string>;

// Both calls change v in place. One step above 32767 lands on -32768 and the step back returns to
// 32767, so the 16-bit result wraps and does not saturate.
TEST(Numbers, IncrementAndDecrementWrapAt16Bits) {
  int16_t v = 32767;
  console::Increment(v);
  EXPECT_EQ(v, -32768);
  console::Decrement(v);
  EXPECT_EQ(v, 32767);
  EXPECT_EQ(console::LargerOf(-5, 3), 3);
  EXPECT_EQ(console::SmallerOf(-5, 3), -5);
}

// Exponents 0 to 31 set one bit of a 32-bit result, so 31 gives the sign bit and reads as
// INT32_MIN. An exponent outside that range gives 0, negative ones included.
TEST(Numbers, PowerOfTwo) {
  EXPECT_EQ(console::PowerOfTwo(0), 1);
  EXPECT_EQ(console::PowerOfTwo(15), 32768);
  EXPECT_EQ(console::PowerOfTwo(31), INT32_MIN);
  EXPECT_EQ(console::PowerOfTwo(32), 0);
  EXPECT_EQ(console::PowerOfTwo(-1), 0);
}

// Blanks are skipped even between digits, one sign may lead, and parsing stops at the first other
// character: "4 5x" gives 45 and "--3" gives 0. Large values keep their low 16 bits: 99999 - 65536
// = 34463, which as a signed number is 34463 - 65536 = -31073.
TEST(Numbers, ParseNumber) {
  struct Case {
    const char* text;
    int16_t value;
  } cases[] = {
      {"  -12", -12}, {"+", 0},    {"", 0},           {"   ", 0},   {"4 5x", 45},
      {"12a", 12},    {"1 2", 12}, {"-7", -7},        {"+33", 33},  {"--3", 0},
      {"x12", 0},     {"- 7", -7}, {"32768", -32768}, {"65537", 1}, {"99999", -31073},
  };
  for (const Case& c : cases) EXPECT_EQ(console::ParseNumber(c.text), c.value) << c.text;
}

// Positions count from 1. Reading outside the text gives -1, which no character can give because
// codes are 0 to 255; writing at 0 or past the end leaves the text as it was.
TEST(Strings, FirstCodeAndCharacterAccessUseUnsignedCodes) {
  EXPECT_EQ(console::FirstCode(""), -1);
  EXPECT_EQ(console::FirstCode("\xE9t\xE9"), 0xE9);
  EXPECT_EQ(console::CharCodeAt("AB\xFF", 3), 255);
  EXPECT_EQ(console::CharCodeAt("AB", 0), -1);
  EXPECT_EQ(console::CharCodeAt("AB", 3), -1);
  std::string text = "ABC";
  console::SetCharAt(text, 2, 0x1C4);  // only the low byte counts
  console::SetCharAt(text, 0, 'X');
  console::SetCharAt(text, 4, 'X');
  // The literal is split because a \x escape takes in as many hex digits as follow, and the C
  // would become part of the code.
  EXPECT_EQ(text,
            "A\xC4"
            "C");
}

// Only a-z: the letters of code page 437 above 127 and everything else stay.
TEST(Strings, CapitalsTurnsOnlyTheLettersAToZ) {
  // The characters just outside both letter ranges, such as ` and {, catch a bound that is off by
  // one.
  EXPECT_EQ(console::Capitals("azAZ09 @[`{~?*.\\"), "AZAZ09 @[`{~?*.\\");
  EXPECT_EQ(console::Capitals("m\x81ller \x84\xE1\x94"), "M\x81LLER \x84\xE1\x94");
  EXPECT_EQ(console::Capitals(""), "");
}

TEST(Strings, TrimBlanksRemovesBlanksAndNulsAtBothEnds) {
  // The length of 8 is passed because a string built from the bare literal would end at the first
  // NUL. The blank inside "A B" stays.
  EXPECT_EQ(console::TrimBlanks(std::string(" \0 A B\0 ", 8)), "A B");
  // A tab is no blank here, though NextToken treats it as one before a delimiter.
  EXPECT_EQ(console::TrimBlanks("\tA "), "\tA");
  EXPECT_EQ(console::TrimBlanks("    "), "");
  EXPECT_EQ(console::TrimBlanks(""), "");
}

// NextToken returns the text from position up to the next delimiter and moves position just behind
// that delimiter. An empty token alone does not mean the end, as the leading semicolon shows; the
// end is reached when position is one past the length, here 15 + 1 = 16, where it then stays.
TEST(Strings, NextTokenWalksAPathList) {
  std::string path = ";C:\\DOS;C:\\UTIL";
  int16_t position = 1;
  EXPECT_EQ(console::NextToken(position, path, ";"), "");
  EXPECT_EQ(position, 2);
  EXPECT_EQ(console::NextToken(position, path, ";"), "C:\\DOS");
  EXPECT_EQ(position, 9);
  EXPECT_EQ(console::NextToken(position, path, ";"), "C:\\UTIL");
  EXPECT_EQ(position, 16);
  EXPECT_EQ(console::NextToken(position, path, ";"), "");
  EXPECT_EQ(position, 16);
}

TEST(Strings, NextTokenKeepsLeadingBlanksAndStepsOverThem) {
  struct Case {
    int16_t position;
    const char* text;
    const char* delimiters;
    const char* token;
    int16_t after;
  } cases[] = {
      {1, "  AB CD", " ", "  AB", 6},  // blanks before the word are no delimiters
      {6, "  AB CD", " ", "CD", 8},
      {-4, "X,Y", ",", "X", 3},   // below 1 counts as 1
      {1, " \t ,Y", ",", "", 5},  // only blanks before the delimiter
      {1, "   ", ",", "", 4},     // only blanks left
      {1, "A0123456789B", "0123456789", "A", 3},
      {1, "A;B", "0123456789;", "A;B", 4},  // only ten delimiter characters count
      {1, "", ",", "", 1},
  };
  for (const Case& c : cases) {
    // NextToken writes to its position argument, so each case works on a copy.
    int16_t position = c.position;
    EXPECT_EQ(console::NextToken(position, c.text, c.delimiters), c.token) << c.text;
    EXPECT_EQ(position, c.after) << c.text;
  }
}

// The first character of each argument is what counts: ".x" and "\\y" turn dots into backslashes.
// If either argument is empty, the text stays unchanged.
TEST(Strings, ReplaceChar) {
  std::string text = "A.B.C";
  console::ReplaceChar(text, ".x", "\\y");
  EXPECT_EQ(text, "A\\B\\C");
  console::ReplaceChar(text, "", "x");
  console::ReplaceChar(text, "A", "");
  EXPECT_EQ(text, "A\\B\\C");
}

// The result is the 1-based place where the last match begins, or 0 for none. A start of -1 or one
// past the end searches the whole text. Start limits where a match begins, not where it ends: from
// 4, "AXC" at 4 to 6 is found, while from 3 the answer falls back to "ABC" at 1. Case matters, and
// an empty pattern matches nothing.
TEST(Strings, FindLastWild) {
  struct Case {
    int16_t start;
    const char* text;
    const char* pattern;
    int16_t position;
  } cases[] = {
      {-1, "ABCAXC", "A?C", 4},  {3, "ABCAXC", "A?C", 1},  {4, "ABCAXC", "A?C", 4},
      {0, "ABCAXC", "A?C", 0},   {99, "ABCAXC", "A?C", 4}, {-1, "ABCAXC", "a?c", 0},
      {-1, "AB", "ABC", 0},      {-1, "ABC", "", 0},       {-1, "ABC", "???", 1},
      {-1, "X\xE9Y", "\xE9", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(console::FindLastWild(c.start, c.text, c.pattern), c.position)
        << c.text << " " << c.pattern << " from " << c.start;
}

// The arguments are the first index, the number of elements and a flag, where 0 sorts upwards and
// -1 downwards. The "keep" entries at both ends show that neighbours of the run stay put. Signed
// bytes would put \xE9 before the letters.
TEST(Lists, SortStringsComparesUnsignedBytesShorterFirst) {
  Strings list = {"keep", "b", "\xE9t\xE9", "ab", "a", "B", "z", "keep too"};
  console::SortStrings(list, 1, 6, 0);
  EXPECT_EQ(list, (Strings{"keep", "B", "a", "ab", "b", "z", "\xE9t\xE9", "keep too"}));
  console::SortStrings(list, 1, 6, -1);
  EXPECT_EQ(list, (Strings{"keep", "\xE9t\xE9", "z", "b", "ab", "a", "B", "keep too"}));
  console::SortStrings(list, 1, 0, 0);
  EXPECT_EQ(list[1], "\xE9t\xE9");
}

TEST(Lists, SortStringsHandlesLargeRunsWithDuplicates) {
  Strings list(1, "first");
  // 97 is prime and does not divide 7919, so the remainders run through 97 values in scattered
  // order, and 500 elements hold each of them at least five times. They are sorted as text, which
  // puts "10" before "9".
  for (int i = 0; i < 500; ++i) list.push_back(std::to_string((i * 7919) % 97));
  console::SortStrings(list, 1, 500, 0);
  EXPECT_EQ(list[0], "first");
  EXPECT_TRUE(std::is_sorted(list.begin() + 1, list.end()));
}

// The count is the number of elements that move down, not the length of the run. With first 1 and
// count 3, elements 2 to 4 each move down one place and the old element 1 lands at 1 + 3 = 4, so
// the list must reach that index.
TEST(Lists, RotateStringsMovesTheFirstElementOn) {
  Strings list = {"0", "1", "2", "3", "4"};
  console::RotateStrings(list, 1, 3);
  EXPECT_EQ(list, (Strings{"0", "2", "3", "4", "1"}));
  console::RotateStrings(list, 1, 0);
  EXPECT_EQ(list, (Strings{"0", "2", "3", "4", "1"}));
}

// On entry count is the last offset to search, so count + 1 elements are looked at; on return it
// holds the offset of the match from first, or -1. From first 2 with count 2, elements 2 to 4 are
// searched and "smythe" at 4 gives 4 - 2 = 2. The pattern may match anywhere in an element, and
// the caller's copy comes back in capitals.
TEST(Lists, FindInListIgnoresCaseOfLettersAndTakesQuestionMarks) {
  Strings list = {"pattern", "Smith, John", "M\xFCller", "Meier Anna", "smythe"};
  struct Case {
    int16_t first, count;
    const char* pattern;
    int16_t index;
    const char* capitalised;
  } cases[] = {
      {1, 3, "sm?th", 0, "SM?TH"}, {2, 2, "sm?th", 2, "SM?TH"}, {1, 3, "anna", 2, "ANNA"},
      {1, 1, "anna", -1, "ANNA"},  {1, 3, "m\xFC", 1, "M\xFC"}, {1, 3, "", 0, ""},
      {1, 3, "xyz", -1, "XYZ"},
  };
  for (const Case& c : cases) {
    int16_t count = c.count;
    std::string pattern = c.pattern;
    console::FindInList(list, c.first, count, pattern);
    EXPECT_EQ(count, c.index) << c.pattern;
    EXPECT_EQ(pattern, c.capitalised);
  }
}

// The second argument is the last index of the run and the third its length, so 2, 2 looks at
// elements 2 and 1. A run without text, or of length 0, gives 0.
TEST(Lists, LastNonEmptyCountsBackFromTheGivenElement) {
  Strings list = {"x", "a", "", "b", "", ""};
  EXPECT_EQ(console::LastNonEmpty(list, 5, 5), 3);
  EXPECT_EQ(console::LastNonEmpty(list, 5, 2), 0);
  EXPECT_EQ(console::LastNonEmpty(list, 2, 2), 1);
  EXPECT_EQ(console::LastNonEmpty(list, 5, 0), 0);
}

TEST(Lists, ReachingOutsideTheListRaisesIndexError) {
  pc::BootForTest();
  // This handler lets the code carry on after an error, so that LastError can be checked. The
  // error is cleared before each call, or an earlier one would satisfy the next check.
  pc::ScopedErrorHandler ignore(pc::IgnoreErrors);
  Strings list = {"0", "b", "a"};
  pc::ClearLastError();
  // Elements 1 to 3 are asked for but the last index is 2. The list must come out unsorted, not
  // half sorted.
  console::SortStrings(list, 1, 3, 0);
  EXPECT_EQ(pc::LastError(), pc::kErrSubscript);
  EXPECT_EQ(list, (Strings{"0", "b", "a"}));

  pc::ClearLastError();
  console::RotateStrings(list, 1, 2);
  EXPECT_EQ(pc::LastError(), pc::kErrSubscript);

  pc::ClearLastError();
  int16_t count = 2;
  std::string pattern = "a";
  console::FindInList(list, 1, count, pattern);
  EXPECT_EQ(pc::LastError(), pc::kErrSubscript);
  // This is the same -1 as for no match; LastError tells the two apart.
  EXPECT_EQ(count, -1);

  pc::ClearLastError();
  // Three elements back from index 1 would reach 1 - 2 = -1.
  EXPECT_EQ(console::LastNonEmpty(list, 1, 3), 0);
  EXPECT_EQ(pc::LastError(), pc::kErrSubscript);
}

// Writes count bytes 1, 2, 3, ... at seg:off and reads them back after the shift.
std::vector<uint8_t> ShiftBytes(uint16_t seg, uint16_t off, int16_t type, int16_t count,
                                int bytes) {
  // Byte i holds i + 1, so a value read back tells where it came from. Linear addresses let the
  // run pass the end of a segment's offsets.
  for (int i = 0; i < bytes; ++i)
    pc::mem::WriteLinear(pc::mem::Linear(seg, off) + uint32_t(i), uint8_t(i + 1));
  console::ShiftDown(seg, off, type, count);
  std::vector<uint8_t> out;
  for (int i = 0; i < bytes; ++i)
    out.push_back(pc::mem::ReadLinear(pc::mem::Linear(seg, off) + uint32_t(i)));
  return out;
}

// A positive type is itself the element size in bytes, as 3 and 1 show; the named types have sizes
// of their own.
TEST(ShiftDown, MovesElementsOfEveryTypeOnePlace) {
  pc::BootForTest();
  struct Case {
    int16_t type;
    int size;
  } cases[] = {{console::kInteger, 2},
               {console::kLong, 4},
               {console::kSingle, 4},
               {console::kDouble, 8},
               {3, 3},
               {1, 1}};
  for (const Case& c : cases) {
    int16_t count = 3;
    int bytes = (count + 2) * c.size;  // the run, the element read past it, one untouched
    std::vector<uint8_t> out = ShiftBytes(0x2000, 0x10, c.type, count, bytes);
    for (int i = 0; i < bytes; ++i) {
      // For integers the run is 3 * 2 = 6 bytes of 10: bytes 0 to 5 become 3 to 8, and bytes 6 to
      // 9 keep 7 to 10.
      int expected = i < count * c.size ? i + 1 + c.size : i + 1;
      EXPECT_EQ(out[size_t(i)], expected) << "type " << c.type << " byte " << i;
    }
  }
}

TEST(ShiftDown, OtherTypesAndEmptyRunsMoveNothing) {
  pc::BootForTest();
  for (int16_t type : {int16_t(-5), int16_t(0)}) {
    std::vector<uint8_t> out = ShiftBytes(0x2000, 0, type, 4, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[size_t(i)], i + 1);
  }
  std::vector<uint8_t> out = ShiftBytes(0x2000, 0, console::kInteger, 0, 4);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(ShiftDown, CrossesA64KBoundary) {
  pc::BootForTest();
  // Integers from 2FFF:FFF8 run over the end of that segment's offsets into 3FFF:0000.
  std::vector<uint8_t> out = ShiftBytes(0x2FFF, 0xFFF8, console::kInteger, 8, 18);
  // Eight integers are 16 bytes, and each takes the value two bytes further on, so byte 15 becomes
  // 18. The last of them is read from beyond the run, which is why 18 bytes are written.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[size_t(i)], i + 3);
  EXPECT_EQ(out[16], 17);
  // 3FFF:0006 is linear 3FFF6, 14 bytes after the start at 3FFE8. Bytes 14 and 15 now hold 17 and
  // 18, hex 11 and 12, and the low byte comes first in the word.
  EXPECT_EQ(pc::mem::PeekWord(0x3FFF, 0x0006), 0x1211);
}

// Dates are month, day, year, and 01/01/80 is day 1. Since 0 and negative numbers are real days,
// -32768 marks a refused date. Month and day need two digits, the year two or four. 02/29/84 is
// 1461 days for 1980 to 1983, plus 31, plus 29, which makes 1521.
TEST(DayNumber, Dates) {
  struct Case {
    const char* date;
    int16_t day;
  } cases[] = {
      {"01/01/80", 1},       {"12/31/79", 0},        {"03/01/84", 1522},     {"13/01/80", -32768},
      {"01/01/1980", 1},     {"01-02-80", 2},        {"01.02.80", 2},        {"01/.02/.80", 2},
      {"02/29/84", 1521},    {"01/01/81", 367},      {"01/01/2000", 7306},   {"03/01/2000", 7366},
      {"12/31/2065", 31412}, {"01/01/2066", -32768}, {"01/01/1899", -32768}, {"01/01/1900", -29219},
      {"01/01/76", -1460},   {"00/01/80", -32768},   {"01/00/80", -32768},   {"01/32/80", -32768},
      {"01/31/80", 31},      {"1/1/80", -32768},     {"01/01/8", -32768},    {"01/01/198", -32768},
      {"", -32768},          {"01", -32768},         {"0101", -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(console::DayNumber(c.date), c.day) << c.date;
}

}  // namespace
