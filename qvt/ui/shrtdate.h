// Short dates (DDMonYY: two day digits, the month's three letters from MonthNames, two year
// digits) and their day numbers. Two-digit years 80-99 are 1980-1999, 00-65 are 2000-2065:
// the years whose days the 16-bit day number counts.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// Today's date as a short date.
std::string SHRTDATE();
// The date check of date fields. The text without its outer blanks (today when empty, this
// year appended to a day and month of 5 characters), cut or padded to 7 characters: returned
// when it is a real date, else "0". day, month (0 when no month matches) and year (two
// digits; 0 when they are not digits) receive what was read, valid or not.
std::string ParseShortDate(const std::string& text, int16_t& day, int16_t& month, int16_t& year);
// The day number (1 = 1 January 1980) of a date that ParseShortDate accepted.
int16_t ShortDateDayNumber(int16_t day, int16_t month, int16_t year);

}  // namespace qvt
