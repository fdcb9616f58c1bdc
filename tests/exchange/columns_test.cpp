// Choosing columns by number, range and header name.
#include "exchange/columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange_fixture.h"

namespace {

using Indexes = std::vector<size_t>;

const exchange::Row kHeader = {"Name", " Street ", "PLZ", "Ort", "E-Mail", "Name"};

template <typename Columns>
std::string Refusal(const char* asked, const Columns& columns) {
  return exchangetest::Refusal([&] { exchange::SelectColumns(asked, columns); });
}

TEST(SelectColumns, TakesNumbersRangesAndNames) {
  const struct {
    const char* asked;
    Indexes indexes;
  } cases[] = {
      {"1", {0}},
      {"1,3-5", {0, 2, 3, 4}},
      {"4-4", {3}},
      {" 2 , 1 ", {1, 0}},  // in the order asked, blanks around items
      {"3 - 4", {2, 3}},
      {"Street", {1}},      // the header's blanks do not count
      {"ort,plz", {3, 2}},  // nor ASCII case
      {"E-Mail", {4}},      // a dash inside a name is no range
      {"Name", {0}},        // the first of two of that name
      {"Name,3-4,Street", {0, 2, 3, 1}},
      {"6", {5}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(exchange::SelectColumns(c.asked, kHeader), c.indexes) << c.asked;
  EXPECT_EQ(exchange::SelectColumns("2,1-2", size_t(2)), (Indexes{1, 0, 1}));
}

TEST(SelectColumns, RefusesWhatNamesNoColumn) {
  const struct {
    const char* asked;
    const char* message;
  } cases[] = {
      {"5-3", "columns \"5-3\": the range 5-3 runs backwards"},
      {"0", "columns \"0\": columns count from 1"},
      {"0-2", "columns \"0-2\": columns count from 1"},
      {"7", "columns \"7\": column 7 is past the last one, 6"},
      {"5-9", "columns \"5-9\": column 7 is past the last one, 6"},
      {"Town", "columns \"Town\": the header row has no column \"Town\""},
      {"1,,2", "columns \"1,,2\": an empty item"},
      {"", "columns \"\": an empty item"},
      {"1,", "columns \"1,\": an empty item"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.asked, kHeader), c.message) << c.asked;
  EXPECT_EQ(Refusal("Name", size_t(3)),
            "columns \"Name\": \"Name\" is no column number, and no header row names the columns");
  EXPECT_EQ(Refusal("4", size_t(3)), "columns \"4\": column 4 is past the last one, 3");
}

}  // namespace
