// The line fields follow the label format set for the selected file.
#include <gtest/gtest.h>

#include "records_fixture.h"

namespace {

using qvttest::RecordsTest;
using RecordFit = RecordsTest;

TEST_F(RecordFit, LineFieldsTakeTheLabelWidthCuttingOnTheRight) {
  for (int16_t f = 8; f <= 17; ++f) qvt::SetField(f, "abcdefghij" + std::to_string(f));
  UseFormat(8, 3);
  for (int16_t f = 8; f <= 17; ++f) {
    EXPECT_EQ(qvt::FieldDefs[size_t(f)].length, 8);
    EXPECT_EQ(qvt::FieldValues[size_t(f)], "abcdefgh");
  }
  UseFormat(14, 3);
  EXPECT_EQ(qvt::FieldValues[8], "abcdefgh      ");
}

TEST_F(RecordFit, UpAndDownStopAtTheFirstAndLastShownLine) {
  struct Case {
    int lines;
    std::vector<int16_t> flags;  // fields 8-17
  } cases[] = {
      {1, {0x050A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A}},
      {2, {0x052A, 0x051A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A}},
      {7, {0x052A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x051A, 0x053A, 0x053A, 0x053A}},
      {10, {0x052A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x051A}},
      // A lines value out of range is held within the ten fields.
      {12, {0x052A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x053A, 0x051A}},
  };
  for (const Case& c : cases) {
    // From a layout where other flags were set, so every field is rewritten.
    for (int16_t f = 8; f <= 17; ++f) qvt::FieldDefs[size_t(f)].flags = 0x7FFF;
    UseFormat(36, c.lines);
    std::vector<int16_t> flags;
    for (int16_t f = 8; f <= 17; ++f) flags.push_back(qvt::FieldDefs[size_t(f)].flags);
    EXPECT_EQ(flags, c.flags) << c.lines << " lines";
  }
}

}  // namespace
