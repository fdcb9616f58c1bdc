// Items of the program's text files, read through a file slot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "qvt/core/items.h"
#include "qvt/core/state.h"
#include "qvt/labels/filer.h"

namespace {

class Items : public testing::Test {
 protected:
  void SetUp() override {
    pc::BootForTest();
    qvt::ResetState();
    dir = std::filesystem::path(testing::TempDir()) / "items-c";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pc::Machine().drives['C'].host = dir.string();
    pc::dos::Reset();
    pc::SetErrorHandler([this](int16_t code) {
      errors.push_back(code);
      return pc::ErrorAction::Resume;
    });
  }
  void Open(const std::string& bytes) {
    std::ofstream(dir / "ITEMS.TXT", std::ios::binary) << bytes;
    qvt::FileOpen(qvt::kSlotConfig, qvt::kModeRead, "C:\\ITEMS.TXT", 4096);
  }
  std::filesystem::path dir;
  std::vector<int16_t> errors;
};

TEST_F(Items, SeparatorsQuotesAndBlanks) {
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
  std::ofstream(dir / "A.TXT") << "from a\r\n";
  std::ofstream(dir / "B.TXT") << "from b\r\n";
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
