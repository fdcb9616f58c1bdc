// Items of the program's text files, read through a file slot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "qvt/state/filer.h"
#include "qvt/state/items.h"
#include "qvt/state/state.h"

namespace {

// Each test on a drive of its own: tests run side by side as separate processes.
class Items : public qvttest::ProgramTest {
 protected:
  void Open(const std::string& bytes) {
    WriteFile("ITEMS.TXT", bytes);
    qvt::FileOpen(qvt::kSlotConfig, qvt::kModeRead, "C:\\ITEMS.TXT", 4096);
  }
};

TEST_F(Items, SeparatorsQuotesAndBlanks) {
  GoOnAfterErrors();
  Open("  one, two  ,\"a, b \" junk,last\r\n\"\"\r\n7,\"x~\"\nend");
  std::vector<std::string> want = {"one", "two", "a, b ", "last", "", "7", "x~", "end"};
  for (const std::string& w : want) EXPECT_EQ(qvt::ReadItem(qvt::kSlotConfig), w);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(qvt::ReadItem(qvt::kSlotConfig), "");
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrInputPastEnd});
}

TEST_F(Items, NumbersAndANewFileInTheSlot) {
  Open("12, -3 ,abc\r\nrest\r\n");
  EXPECT_EQ(qvt::ReadIntItem(qvt::kSlotConfig), 12);
  EXPECT_EQ(qvt::ReadIntItem(qvt::kSlotConfig), -3);
  EXPECT_EQ(qvt::ReadIntItem(qvt::kSlotConfig), 0);
  // Opening the slot again starts at the top of the new file, not in the old line.
  qvt::FileClose(qvt::kSlotConfig);
  Open("first\r\n");
  EXPECT_EQ(qvt::ReadItem(qvt::kSlotConfig), "first");
}

TEST_F(Items, ASlotOpenInTheSameModeKeepsItsFile) {
  WriteFile("A.TXT", "from a\r\n");
  WriteFile("B.TXT", "from b\r\n");
  qvt::FileOpen(qvt::kSlotData, qvt::kModeRead, "C:\\A.TXT", 4096);
  qvt::FileOpen(qvt::kSlotData, qvt::kModeRead, "C:\\B.TXT", 4096);
  EXPECT_EQ(qvt::ReadItem(qvt::kSlotData), "from a");
  EXPECT_EQ(qvt::FileMode(qvt::kSlotData), qvt::kModeRead);
  qvt::FileOpen(qvt::kSlotData, qvt::kModeBytes, "C:\\B.TXT", 4096);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotData), qvt::kModeBytes);
  qvt::FileClose(qvt::kSlotData);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotData), 0);
  qvt::FileClose(qvt::kSlotData);  // closing a closed slot does nothing
}

}  // namespace
