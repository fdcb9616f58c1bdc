// UTF-8 text recognised and turned into code page 437.
#include "console/utf8.h"

#include <gtest/gtest.h>

namespace {

// IsUtf8 answers -1 for yes and 0 for no. A character the code page lacks does not make the text
// malformed; it becomes one question mark however many bytes it has, so the three-byte euro sign
// gives a single one.
TEST(Utf8, WellFormedTextBecomesCodePage437) {
  struct Case {
    const char* what;
    std::string text, cp437;
  } cases[] = {
      {"ASCII, control characters too", "Tab\there\x7F", "Tab\there\x7F"},
      {"two-byte characters",
       "M\xC3\xBCller Stra\xC3\x9F"
       "e",
       "M\x81ller Stra\xE1"
       "e"},
      {"three-byte characters", "\xE2\x94\x80\xE2\x95\x90", "\xC4\xCD"},
      {"the glyphs of codes below 32", "\xE2\x98\xBA\xC2\xA7", "\x01\x15"},
      {"characters the code page lacks", "5 \xE2\x82\xAC, \xF0\x9F\x98\x80", "5 ?, ?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::IsUtf8(c.text), -1) << c.what;
    EXPECT_EQ(console::Utf8ToCp437(c.text), c.cp437) << c.what;
  }
}

// A sequence with the right lead and followers but a forbidden value gives one mark for the whole.
// C0 and F5 cannot lead a sequence, so their bytes are marked one by one. After a broken sequence
// the next ordinary character survives, as the x does.
TEST(Utf8, MalformedBytesAreNoUtf8AndBecomeQuestionMarks) {
  struct Case {
    const char* what;
    std::string text, cp437;
  } cases[] = {
      {"a code page 437 byte", "M\x81ller", "M?ller"},
      {"a sequence cut short", "ab\xC3", "ab?"},
      {"a lead byte without its follower", "\xC3x", "?x"},
      {"an overlong form", "\xC0\xAF", "??"},
      {"an overlong three-byte form", "\xE0\x80\xAF", "?"},
      {"a surrogate", "\xED\xA0\x80", "?"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "?"},
      {"a lead byte above F4", "\xF5\x80\x80\x80", "????"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::IsUtf8(c.text), 0) << c.what;
    EXPECT_EQ(console::Utf8ToCp437(c.text), c.cp437) << c.what;
  }
}

}  // namespace
