// Short dates, day numbers, padded numbers and tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "qvt/state/state.h"
#include "qvt/ui/cint2str.h"
#include "qvt/ui/extract.h"
#include "qvt/ui/shrtdate.h"
#include "tests/qvt/fixture.h"

namespace {

// Tables of inputs and expected results check the program's date, number and token routines
// against exact values. The date tests share two pieces of global state, the machine's clock and
// the list of month names, so each sets what it needs before calling. The parser and the tokenizer
// also hand back values through reference arguments, which are compared along with the returned
// text.
const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";

class DateText : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Set again before every test, so the German names that one test puts here do not reach the
    // next.
    qvt::MonthNames = kMonths;
  }
};

TEST_F(DateText, TodaysShortDateIsDayMonthNameYear) {
  struct Case {
    pc::clock::Date today;
    std::string text;
  };
  // The year is written as its last two digits, so 2000 gives 00 and 2065 gives 65.
  for (const Case& c : {Case{{1993, 3, 14}, "14Mar93"}, Case{{1980, 1, 1}, "01Jan80"},
                        Case{{2000, 2, 29}, "29Feb00"}, Case{{2065, 12, 31}, "31Dec65"}}) {
    pc::clock::SetDate(c.today);
    EXPECT_EQ(qvt::SHRTDATE(), c.text);
  }
  // A date left empty is today; a day and month are of this year.
  pc::clock::SetDate({1993, 3, 14});
  int16_t day, month, year;
  EXPECT_EQ(qvt::ParseShortDate("", day, month, year), "14Mar93");
  EXPECT_EQ((std::vector<int16_t>{day, month, year}), (std::vector<int16_t>{14, 3, 93}));
  EXPECT_EQ(qvt::ParseShortDate(" 05Jan ", day, month, year), "05Jan93");
  EXPECT_EQ((std::vector<int16_t>{day, month, year}), (std::vector<int16_t>{5, 1, 93}));
}

// Two-digit years 80 to 99 mean 1980 to 1999 and 00 to 65 mean 2000 to 2065; 79 and 66 lie just
// outside and are refused. A refused date returns "0", yet day, month and year still receive what
// was read: 29Feb93 leaves 29, 2, 93. In 01anF93 the letters do occur in the name list, but across
// Jan and Feb, so the month is 0.
TEST_F(DateText, ParseAcceptsRealDatesOnly) {
  struct Case {
    std::string text, result;
    int16_t day, month, year;
  };
  const std::vector<Case> cases = {
      {"05Jan93", "05Jan93", 5, 1, 93},
      {"  05Jan93 ", "05Jan93", 5, 1, 93},
      {"05Jan93 and more", "05Jan93", 5, 1, 93},
      // One day digit: the month is looked for one place early and the year is cut.
      {"5Jan93", "0", 5, 0, 0},
      {"29Feb96", "29Feb96", 29, 2, 96},
      {"29Feb93", "0", 29, 2, 93},
      {"28Feb93", "28Feb93", 28, 2, 93},
      {"31Apr96", "0", 31, 4, 96},
      {"30Apr96", "30Apr96", 30, 4, 96},
      {"00Jan93", "0", 0, 1, 93},
      {"32Jan93", "0", 32, 1, 93},
      {" 1Jan93", "0", 1, 0, 0},
      {"01Jan79", "0", 1, 1, 79},
      {"01Jan80", "01Jan80", 1, 1, 80},
      {"31Dec98", "31Dec98", 31, 12, 98},
      {"01Jan99", "01Jan99", 1, 1, 99},
      {"29Feb00", "29Feb00", 29, 2, 0},
      {"31Dec65", "31Dec65", 31, 12, 65},
      {"01Jan66", "0", 1, 1, 66},
      {"01Jan9A", "0", 1, 1, 0},
      {"01JanA9", "0", 1, 1, 0},
      // Only whole month names count, compared exactly.
      {"01anF93", "0", 1, 0, 93},
      {"01jan93", "0", 1, 0, 93},
      {"01Xyz93", "0", 1, 0, 93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // No case expects -1, so an argument the parser leaves unwritten shows up as a failure.
    int16_t day = -1, month = -1, year = -1;
    EXPECT_EQ(qvt::ParseShortDate(c.text, day, month, year), c.result);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(year, c.year);
  }
}

TEST_F(DateText, ParseReadsTheMonthNamesOfTheLanguage) {
  qvt::MonthNames = "JanFebMrzAprMaiJunJulAugSepOktNovDez";
  int16_t day, month, year;
  EXPECT_EQ(qvt::ParseShortDate("03Okt90", day, month, year), "03Okt90");
  EXPECT_EQ(month, 10);
  EXPECT_EQ(qvt::ParseShortDate("03Oct90", day, month, year), "0");
}

// The first day is 1, not 0. For 1 March 1984, four years give 1461 days, January and the leap
// February 60 more, and the day itself makes 1522. The last accepted date, 31412, still fits in
// int16_t.
TEST_F(DateText, DayNumbersCountFromTheFirstOfJanuary1980) {
  struct Case {
    int16_t day, month, year, number;
  };
  for (const Case& c : {Case{1, 1, 80, 1}, Case{1, 3, 84, 1522}, Case{31, 12, 98, 6940},
                        Case{1, 1, 0, 7306}, Case{29, 2, 0, 7365}, Case{31, 12, 65, 31412}}) {
    SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.year);
    EXPECT_EQ(qvt::ShortDateDayNumber(c.day, c.month, c.year), c.number);
  }
}

// The sign is dropped. -32768 is the edge case, as 32768 does not fit in int16_t.
TEST_F(DateText, Cint2strRightAlignsTheDigitsInFivePlaces) {
  struct Case {
    char fill;
    int16_t n;
    std::string text;
  };
  for (const Case& c :
       {Case{'0', 7, "00007"}, Case{'0', -7, "00007"}, Case{'0', 0, "00000"},
        Case{'0', 12345, "12345"}, Case{' ', 12, "   12"}, Case{'0', -32768, "32768"}}) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(qvt::CINT2STR(c.fill, c.n), c.text);
  }
}

// Positions count from 1. In A//B the first call returns A and moves to 3; the second skips the
// slash there, finds no other and returns nothing, leaving 4, so B is never returned.
TEST_F(DateText, ExtractSkipsEmptyTokensAndStopsWhenNoDelimiterIsLeft) {
  struct Step {
    std::string token;
    int16_t position;
  };
  struct Case {
    std::string text, delimiter;
    std::vector<Step> steps;
  };
  for (const Case& c :
       {Case{"A//B/", "/", {{"A", 3}, {"B", 6}, {"", 6}, {"", 6}}},
        Case{"A//B", "/", {{"A", 3}, {"", 4}}},
        // A blank delimiter finds the last token without a blank after it.
        Case{"  ONE TWO", " ", {{"ONE", 7}, {"TWO", 11}, {"", 11}}}, Case{"", "/", {{"", 1}}}}) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // Carried from step to step, since each call resumes where the one before stopped.
    int16_t position = 1;
    for (const Step& s : c.steps) {
      EXPECT_EQ(qvt::EXTRACT(c.text, position, c.delimiter), s.token);
      EXPECT_EQ(position, s.position);
    }
  }
}

}  // namespace
