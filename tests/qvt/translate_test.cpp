// Label lines longer than a few bytes on their way to the printer: a style mark or a national
// character is found wherever it stands.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "qvt/printer/translate.h"
#include "qvt/state/state.h"

namespace {

class LongLabelLines : public qvttest::ProgramTest {};

// A mark or a national character is found wherever it stands in a long line: at the start, in
// the middle or at the end of each eight bytes, and in the few after the last eight. Plain text
// around it stays as it is, and the length the line prints at is the one PrintedLength gives.
TEST_F(LongLabelLines, MarksAndNationalCharactersAreFoundAnywhereInALongLine) {
  const std::string plain = "Customer 12, High Street ";
  for (const std::string core : {"~~", "~20", "\x81", "~9", "\xE1x"}) {
    qvt::MsgNum = 0;
    const std::string alone = qvt::TranslateForPrinter(core, 0x0004);
    const int16_t posted = qvt::MsgNum;
    for (size_t before = 0; before <= 17; ++before) {
      for (size_t after : {0, 1, 5, 8}) {
        const std::string line = plain.substr(0, before) + core + plain.substr(0, after);
        SCOPED_TRACE(line);
        qvt::MsgNum = 0;
        std::string out = "<";
        EXPECT_EQ(qvt::AppendForPrinter(out, line, 0x0004), qvt::PrintedLength(line, 0x0004));
        EXPECT_EQ(out, "<" + plain.substr(0, before) + alone + plain.substr(0, after));
        EXPECT_EQ(qvt::MsgNum, posted);
      }
    }
  }
}

}  // namespace
