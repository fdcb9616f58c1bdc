// UTF-8 into code page 437 and back through iconv, and the census of a text's UTF-8.
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

using pc::charset::CountUtf8;
using pc::charset::ToCp437;
using pc::charset::ToUtf8;

// The count goes by input characters, not by the bytes they turn into: the euro sign becomes the
// three bytes "EUR" and counts once. In the "side by side" case the euro sign, o with stroke, the
// Chinese character and l with stroke make 4, while u with umlaut has its own code, 81 hex, and
// adds nothing.
TEST(Charset, Utf8BecomesCodePage437CountingWhatHadNoFormOfItsOwn) {
  // Some literals are split in two because a hex escape takes in every hex digit after it: "\x9Fe"
  // would be read as one escape, not as a byte and the letter e.
  struct Case {
    const char* what;
    std::string utf8, cp437;
    int32_t approximated;
  } cases[] = {
      {"ASCII, control characters too", "Tab\there\x7F\x01", "Tab\there\x7F\x01", 0},
      {"letters of the code page",
       "M\xC3\xBCller, Stra\xC3\x9F"
       "e, Caf\xC3\xA9",
       "M\x81ller, Stra\xE1"
       "e, Caf\x82",
       0},
      {"frames of the code page", "\xE2\x94\x80\xE2\x95\x90", "\xC4\xCD", 0},
      {"the euro sign", "5 \xE2\x82\xAC", "5 EUR", 1},
      {"o with stroke and l with stroke",
       "Bj\xC3\xB8rn \xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "Bjorn L\xA2"
       "dz",
       3},
      {"curly quotes", "\xE2\x80\x9CHi\xE2\x80\x9D", "\"Hi\"", 2},
      {"a character iconv has no form for", "x\xE4\xB8\xADy", "x?y", 1},
      {"side by side", "\xE2\x82\xAC\xC3\xB8\xE4\xB8\xAD\xC5\x82\xC3\xBC", "EURo?l\x81", 4},
  };
  for (const Case& c : cases) {
    const pc::charset::Cp437Text out = ToCp437(c.utf8);
    EXPECT_EQ(out.text, c.cp437) << c.what;
    EXPECT_EQ(out.approximated, c.approximated) << c.what;
  }
}

// Each byte that is no part of a well-formed character is one "?", also where glibc itself
// would take the bytes (a code beyond U+10FFFF).
TEST(Charset, BytesThatAreNoUtf8BecomeQuestionMarks) {
  struct Case {
    const char* what;
    std::string utf8, cp437;
  } cases[] = {
      {"a code page 437 byte", "M\x81ller", "M?ller"},
      {"a sequence cut short", "ab\xC3", "ab?"},
      {"a lead byte without its follower", "\xC3x\xC3\xBC", "?x\x81"},
      {"an overlong form", "\xC0\xAF", "??"},
      {"an overlong three-byte form", "\xE0\x80\xAF", "???"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"a lead byte above F4", "\xF5\x80", "??"},
  };
  for (const Case& c : cases) {
    const pc::charset::Cp437Text out = ToCp437(c.utf8);
    EXPECT_EQ(out.text, c.cp437) << c.what;
    // No input holds a "?" of its own, so the question marks expected in the output are also the
    // number of replaced bytes.
    EXPECT_EQ(out.approximated, std::count(c.cp437.begin(), c.cp437.end(), '?')) << c.what;
  }
}

// The text holds all 256 codes, the zero byte among them, so both conversions have to go by the
// string's length and not stop at a terminator.
TEST(Charset, EveryCodeComesBackWholeThroughUtf8) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += char(code);
  const std::string utf8 = ToUtf8(all);
  EXPECT_EQ(CountUtf8(utf8).stray_bytes, 0);
  // Codes 0 to 127 stay single bytes and are not counted; the 128 codes from 80 hex up each become
  // one longer sequence.
  EXPECT_EQ(CountUtf8(utf8).characters, 128);
  const pc::charset::Cp437Text back = ToCp437(utf8);
  EXPECT_EQ(back.text, all);
  EXPECT_EQ(back.approximated, 0);
  EXPECT_EQ(ToUtf8("M\x81ller \xC4\xC4 Stra\xE1"
                   "e \xFF."),
            "M\xC3\xBCller \xE2\x94\x80\xE2\x94\x80 Stra\xC3\x9F"
            "e \xC2\xA0.");
}

// The user's locale does not change the transliteration: the program runs in the C locale
// unless it is told otherwise, where glibc would write o with stroke as "?".
TEST(Charset, TheUsersLocaleDoesNotChangeTheResult) {
  const std::string text = "\xE2\x82\xAC \xC3\xB8 \xC5\x82 \xE4\xB8\xAD";
  for (const char* lang : {"C", "C.UTF-8"}) {
    setenv("LANG", lang, 1);
    // An empty name makes setlocale read the environment, so LANG has to be set before this call.
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << lang;
    const pc::charset::Cp437Text out = ToCp437(text);
    EXPECT_EQ(out.text, "EUR o l ?") << lang;
    EXPECT_EQ(out.approximated, 4) << lang;
  }
  unsetenv("LANG");
  // The locale belongs to the whole process; left changed, it would carry over into tests that run
  // later.
  std::setlocale(LC_ALL, "C");
}

// Only characters of more than one byte are counted, so plain ASCII gives 0 and 0. In the code
// page 437 case, 81 hex cannot start a character and neither C4 has a continuation byte after it,
// which makes 3 stray bytes.
TEST(Charset, TheCensusTellsUtf8FromOtherBytes) {
  struct Case {
    const char* what;
    std::string text;
    int32_t characters, stray_bytes;
  } cases[] = {
      {"ASCII", "plain text", 0, 0},
      {"UTF-8", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80", 3, 0},
      {"code page 437", "M\x81ller \xC4\xC4", 0, 3},
      {"Latin-1", "M\xFCller", 0, 1},
      {"UTF-8 with a stray byte", "M\xC3\xBCller\xFF", 1, 1},
  };
  for (const Case& c : cases) {
    const pc::charset::Utf8Census census = CountUtf8(c.text);
    EXPECT_EQ(census.characters, c.characters) << c.what;
    EXPECT_EQ(census.stray_bytes, c.stray_bytes) << c.what;
  }
}

}  // namespace
