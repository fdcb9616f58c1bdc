// The configuration file: reading it whole at start-up, and the writers that patch its first
// three items in place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qvt/state/config.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "tests/qvt/fixture.h"

namespace {

const char* const kConfig = "QVT/QVT.CFG";

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"\r\n";
}

std::string Padded(const std::string& text, size_t length) {
  return text + std::string(length - text.size(), ' ');
}

// A whole configuration file: the three fixed items, then items 4-15, or its first items only.
std::string ConfigText(const std::string& last_file, const std::string& status = "144000000000",
                       int items = 15) {
  std::vector<std::string> lines = {Quoted(Padded(last_file, 55)), Quoted(status),
                                    Quoted("3508010100101122110025511"), "7\r\n"};
  for (int i = 0; i < 10; ++i) lines.push_back(Quoted(std::string(31, char('0' + i))));
  lines.push_back(Quoted("ISRPCAKQX"));
  std::string text;
  for (int i = 0; i < items; ++i) text += lines[size_t(i)];
  return text;
}

class Config : public qvttest::ProgramTest {};

TEST_F(Config, ReadsTheFifteenItems) {
  struct Case {
    std::string item1, dir, name;
  };
  // Item 1 is completed as a name typed by the user: the current directory fills a gap.
  for (const Case& c :
       {Case{"C:\\LABELS\\ADDR", "C:\\LABELS\\", "ADDR"}, Case{"addr", "C:\\QVT\\", "ADDR"}}) {
    SCOPED_TRACE(c.item1);
    WriteFile(kConfig, ConfigText(c.item1, "008123456789"));
    qvt::ReadConfig();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(qvt::LastFileName, "C:\\QVT\\QVT.CFG");
    EXPECT_EQ(qvt::LabelDir, c.dir);
    EXPECT_EQ(qvt::LabelName, c.name);
    EXPECT_EQ(qvt::ReadyStatus, 8);  // only the first three characters count
    EXPECT_EQ(qvt::SettingsBlock, "3508010100101122110025511");
    EXPECT_EQ(qvt::ConfigReserved, 7);
    ASSERT_EQ(qvt::SchemeList.size(), 10u);
    EXPECT_EQ(qvt::SchemeList[0], std::string(31, '0'));
    EXPECT_EQ(qvt::SchemeList[9], std::string(31, '9'));
    EXPECT_EQ(qvt::MenuHotKeys, "ISRPCAKQX");
    EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
  }
}

TEST_F(Config, AMissingOrShortFileReachesTheErrorHandler) {
  GoOnAfterErrors();
  qvt::ReadConfig();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), pc::kErrFileNotFound);
  // The report of a missing file names it.
  EXPECT_EQ(qvt::LastFileName, "C:\\QVT\\QVT.CFG");

  errors.clear();
  WriteFile(kConfig, ConfigText("C:\\ADDR", "144000000000", 14));
  qvt::ReadConfig();
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrInputPastEnd});
  EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
}

// Each writer changes exactly its own bytes: the whole file before, with the range replaced,
// is the whole file after.
class ConfigWriter : public qvttest::ProgramTest {
 protected:
  void ExpectPatched(const std::function<void()>& write, int32_t position,
                     const std::string& bytes) {
    std::string before = ConfigText("C:\\LABELS\\OLDNAME");
    WriteFile(kConfig, before);
    write();
    std::string want = before;
    want.replace(size_t(position - 1), bytes.size(), bytes);
    EXPECT_EQ(ReadFile(kConfig), want);
    EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
    EXPECT_EQ(qvt::MsgNum, 0);
    EXPECT_TRUE(errors.empty());
  }
};

TEST_F(ConfigWriter, LastFileIsCutOrPaddedTo55AndReadsBackWithoutBlanks) {
  std::string long_name = "C:\\LABELS\\CUSTOMER\\NORTHERN\\REGIONAL\\OFFICES\\YEAR2024\\ADDRESS";
  ASSERT_GT(long_name.size(), 55u);
  ExpectPatched([&] { qvt::SaveLastFile(long_name); }, 2, long_name.substr(0, 55));

  ExpectPatched([] { qvt::SaveLastFile("C:\\LABELS\\ADDR"); }, 2, Padded("C:\\LABELS\\ADDR", 55));
  qvt::ReadConfig();
  EXPECT_EQ(qvt::LabelDir, "C:\\LABELS\\");
  EXPECT_EQ(qvt::LabelName, "ADDR");
}

TEST_F(ConfigWriter, ReadyStatusIsThreeDigitsAndNineZeros) {
  struct Case {
    int16_t status;
    const char* item;
  };
  for (const Case& c : {Case{144, "144000000000"}, Case{8, "008000000000"},
                        Case{1234, "234000000000"}, Case{-12, "012000000000"}}) {
    SCOPED_TRACE(c.status);
    ExpectPatched([&] { qvt::SaveReadyStatus(c.status); }, 61, c.item);
  }
  qvt::SaveReadyStatus(144);
  qvt::ReadConfig();
  EXPECT_EQ(qvt::ReadyStatus, 144);
}

TEST_F(ConfigWriter, SettingsBlockFillsExactlyItsItem) {
  ExpectPatched([] { qvt::SaveSettingsBlock("4010020200201111210125512GER"); }, 77,
                "4010020200201111210125512");
  // A short block must not leave the old characters behind.
  ExpectPatched([] { qvt::SaveSettingsBlock("40100"); }, 77, Padded("40100", 25));
}

TEST_F(ConfigWriter, WithoutTheFileEachWriterPostsMessage1) {
  const std::function<void()> writers[] = {
      [] { qvt::SaveLastFile("C:\\ADDR"); },
      [] { qvt::SaveReadyStatus(144); },
      [] { qvt::SaveSettingsBlock("3508010100101122110025511"); },
  };
  for (const auto& write : writers) {
    qvt::MsgNum = 0;
    write();
    EXPECT_EQ(qvt::MsgNum, 1);
    EXPECT_FALSE(std::filesystem::exists(Host(kConfig)));
    EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
  }
}

}  // namespace
