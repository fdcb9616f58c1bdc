// SHRTDATE: today as a short date, reading a typed date, and day numbers.
#include "qvt/ui/shrtdate.h"

#include <cstdio>

#include "platform/clock.h"
#include "console/strings.h"
#include "qvt/state/state.h"
#include "qvt/ui/cint2str.h"

namespace qvt {

namespace {

constexpr int kMonths = 12;
// The last year that DayNumber counts in the 16-bit day number.
constexpr int kLastYear = 2065;

// The system date as DOS gives it to a program: MM-DD-YYYY.
std::string SystemDate() {
  const pc::clock::Date today = pc::clock::Today();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", today.month, today.day, today.year);
  return text;
}

// The three letters of month m, as far as MonthNames holds them.
std::string MonthName(int m) {
  size_t at = size_t(3 * (m - 1));
  return m >= 1 && at < MonthNames.size() ? MonthNames.substr(at, 3) : std::string();
}

// The month whose three letters are name, 0 when none. Only whole entries count: the end of
// one month and the start of the next are no month.
int16_t MonthOf(const std::string& name) {
  for (int m = 1; m <= kMonths; ++m)
    if (MonthName(m) == name) return int16_t(m);
  return 0;
}

int FullYear(int16_t year) {
  return year >= 80 ? 1900 + year : 2000 + year;
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int month, int year) {
  constexpr int kDays[kMonths] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string SHRTDATE() {
  std::string date = SystemDate();
  return date.substr(3, 2) + MonthName(console::ParseNumber(date.substr(0, 2))) + date.substr(8);
}

std::string ParseShortDate(const std::string& text, int16_t& day, int16_t& month, int16_t& year) {
  std::string t = console::TrimBlanks(text);
  if (t.empty()) t = SHRTDATE();
  if (t.size() == 5) t += SHRTDATE().substr(5);
  t = (t + std::string(7, ' ')).substr(0, 7);

  day = console::ParseNumber(t.substr(0, 2));
  month = MonthOf(t.substr(2, 3));
  bool year_digits = IsDigit(t[5]) && IsDigit(t[6]);
  year = year_digits ? console::ParseNumber(t.substr(5, 2)) : int16_t(0);

  int full_year = FullYear(year);
  bool valid = IsDigit(t[0]) && IsDigit(t[1]) && month > 0 && year_digits &&
               full_year <= kLastYear && day >= 1 && day <= DaysInMonth(month, full_year);
  return valid ? t : "0";
}

int16_t ShortDateDayNumber(int16_t day, int16_t month, int16_t year) {
  auto two = [](int16_t n) { return CINT2STR('0', n).substr(3); };
  return console::DayNumber(two(month) + two(day) + std::to_string(FullYear(year)));
}

}  // namespace qvt
