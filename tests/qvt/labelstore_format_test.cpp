// The data file's header: the bytes of a new label file and its index, the layout block, the
// label format read from the header of every version, the tag check, and the format a label
// file brings with it when start-up selects it again.
#include <gtest/gtest.h>

#include <fstream>

#include "labelstore_fixture.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "qvt/app/startup.h"
#include "qvt/labels/labelstore.h"

namespace {

using qvttest::LabelStoreTest;

// Addresses count bytes from 1. The file header takes 32 characters and its line end 2, the record
// header 13 and 2, together 49, so the first text line starts at byte 50.
TEST_F(LabelStoreTest, ANewLabelFileIsExactlyItsHeaderABlankLabelAndAnIndexAtAddress50) {
  // The count goes into the index header as the three digits after the tag, here 001.
  qvt::RecordCount = 1;
  std::string data = qvt::FileHeaderLine() + "\r\n" + qvt::RecordHeaderLine('A') + "\r\n" +
                     qvt::UiText[69] + "\r\n";
  for (int line = 2; line <= 7; ++line) data += "\r\n";
  std::string index =
      qvt::IndexHeaderLine() + "\r\n" + qvt::IndexEntryLine(qvt::UiText[69], 50, false) + "\r\n";
  EXPECT_EQ(data,
            ".LAB1143607020202010011210201ENG\r\n.@A0736000000\r\n(blank label)\r\n"
            "\r\n\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(index, ".LAB114001000000000000\r\n\"(blank label)\", 50\r\n");
  EXPECT_EQ(data.find("(blank label)") + 1, 50u);

  WriteLabelFile(data, index);
  // Cleared so that the count of 1 checked below must come from the file.
  qvt::RecordCount = 0;
  ASSERT_TRUE(qvt::LoadIndex());
  ASSERT_EQ(qvt::RecordCount, 1);
  EXPECT_EQ(qvt::IndexKeys[1], "(blank label)");
  EXPECT_EQ(qvt::IndexAddresses[1], 50);
  EXPECT_EQ(qvt::ReadRecordHeader(50), ".@A0736000000");
  qvt::ReadRecord(1);
  EXPECT_EQ(LineFields(), Padded({"(blank label)"}));
  EXPECT_FALSE(qvt::OverflowFlag);
  EXPECT_EQ(qvt::MsgNum, 0);
}

TEST_F(LabelStoreTest, TheLayoutBlockStoresTheYesNoAnswersAsTheirPositionInTheAnswerLetters) {
  struct Case {
    const char *queue, *reserved, *block;
  };
  // Y is stored as 1 and N as 2. The queue answer is the 17th character of the block and the
  // reserved one the 22nd, so "Y", "N" gives ...11110202ENG. Small letters do not count as answers
  // and give 0.
  const Case cases[] = {
      {"Y", "N", "3607020202010011110202ENG"},
      {"N", "Y", "3607020202010011210201ENG"},
      {"X", " ", "3607020202010011010200ENG"},  // not an answer letter: 0
      {"y", "n", "3607020202010011010200ENG"},
  };
  for (const Case& c : cases) {
    qvt::SetField(42, c.queue);
    qvt::SetField(45, c.reserved);
    EXPECT_EQ(qvt::BuildLayoutBlock(), c.block) << c.queue << c.reserved;
  }
  // Settings put into the fields and built again must give the same string, character for
  // character.
  qvt::SettingsToFields(qvttest::kShippedSettings);
  EXPECT_EQ(qvt::BuildLayoutBlock(), qvttest::kShippedSettings);
}

TEST_F(LabelStoreTest, TheFormatComesFromTheHeaderOfEveryVersionThatHoldsOne) {
  struct Case {
    const char* header;
    std::vector<std::string> format;  // fields 2-7, 23, 24
  };
  // The shipped settings, but three across.
  const std::vector<std::string> in_force = {"36", "07", "02", "02", "02", "01", "00", "3"};
  // After the seven characters of tag and version come seven values of two characters and one
  // digit for the labels across: 30 05 01 02 03 04 96 2 in the first row. Values are taken as
  // text, so " 8" keeps its blank. Version 108 is read this way, 107 is not.
  const std::vector<Case> cases = {
      {".LAB1143005010203049629ENG111\r\n.@A0530000000\r\n",
       {"30", "05", "01", "02", "03", "04", "96", "2"}},
      {".LAB1123005010203049644ENG111\r\n", {"30", "05", "01", "02", "03", "04", "96", "4"}},
      // Labels are printed one to four across: another number keeps the one in force.
      {".LAB1123005010203049600ENG111\r\n", {"30", "05", "01", "02", "03", "04", "96", "3"}},
      {".LAB1123005010203049650ENG111\r\n", {"30", "05", "01", "02", "03", "04", "96", "3"}},
      {".LAB112 8 3 0 0 0 1 0 1\r\n", {" 8", " 3", " 0", " 0", " 0", " 1", " 0", "3"}},
      {".LAB108100300000001001", {"10", "03", "00", "00", "00", "01", "00", "1"}},
      {".LAB2004010", {"40", "10", "  ", "  ", "  ", "  ", "  ", "3"}},  // short: blanks
      {".LAB114", {"  ", "  ", "  ", "  ", "  ", "  ", "  ", "3"}},
      {".LAB1073005010203049629ENG111\r\n", in_force},  // older: the format in force stays
      {".LAB\r\n", in_force},
      {"", in_force},
  };
  for (const Case& c : cases) {
    qvt::SettingsToFields(qvttest::kShippedSettings);
    // Three across differs from the shipped 1, so a kept value can be told from a default. Field
    // 41 gets its 7 for the same reason: a change would show.
    qvt::SetField(24, "3");
    qvt::SetField(41, "7");
    WriteFile("LABELS/ADDR.LBL", c.header);
    qvt::ReadFileFormat();
    std::vector<std::string> format;
    for (int f : {2, 3, 4, 5, 6, 7, 23, 24}) format.push_back(qvt::FieldValues[size_t(f)]);
    EXPECT_EQ(format, c.format) << c.header;
    EXPECT_EQ(qvt::FieldValues[41], "7") << "the options are never read from a label file";
    // Mode 0 is a closed slot. ReadFileFormat must let go of the data file, since the next round
    // writes a new one without closing the slots.
    EXPECT_EQ(qvt::FileMode(qvt::kSlotData), 0);
  }
}

TEST_F(LabelStoreTest, OnlyADataFileWhoseFirstLineBeginsWithTheTagIsALabelFile) {
  struct Case {
    std::string first_bytes;
    bool label_file;
  };
  // The four characters .LAB must be the very first bytes, in capitals; the version after them is
  // not looked at. The last row gives its length of 7 because a string built from the bare literal
  // would end at the leading zero byte.
  const std::vector<Case> cases = {
      {".LAB114\r\n", true},
      {".LAB", true},
      {".LAB0 anything\n", true},
      {".LAB" + std::string(100000, 'x') + "\r\n", true},
      {".lab114\r\n", false},
      {".LA\r\n.LAB114\r\n", false},
      {"\r.LAB114\r\n", false},
      {"", false},
      {std::string("\0\xff\x1a.LAB", 7), false},
  };
  for (const Case& c : cases) {
    // An accepted file stays open for reading, so its slot must be closed before the next round
    // puts other bytes on the disk.
    qvt::CloseAllSlots();
    qvt::MsgNum = 0;
    WriteFile("LABELS/ADDR.LBL", c.first_bytes);
    EXPECT_EQ(qvt::CheckDataFile(), c.label_file) << c.first_bytes.substr(0, 20);
    if (c.label_file) {
      EXPECT_EQ(qvt::FileMode(qvt::kSlotData), qvt::kModeRead);
    } else {
      EXPECT_EQ(qvt::MsgNum, qvt::kMsgNotLabelFile);
      EXPECT_EQ(qvt::FileMode(qvt::kSlotData), 0);
    }
  }
  EXPECT_TRUE(errors.empty());
}

// Start-up selects the label file used last and takes its format from its header.
class ReselectedFile : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    pc::UseHeadless();
    for (const char* name : {"QVT.CFG", "QVT44.DIC"}) {
      std::ifstream in(std::string(TEST_BINARY_DIR) + "/data/" + name, std::ios::binary);
      WriteFile(std::string("QVT/") + name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::string config = ReadFile("QVT/QVT.CFG");
    std::string last_file = "C:\\LABELS\\ADDR";
    // The configuration holds the name between quotes in 55 characters. The 14 characters of the
    // path get 41 blanks, so the replacement keeps the length and everything behind it stays in
    // place.
    last_file.resize(55, ' ');
    // The closing quote at offset 56 confirms that the name field ends where the replacement will.
    ASSERT_EQ(config.substr(56, 1), "\"");
    config.replace(1, 55, last_file);
    WriteFile("QVT/QVT.CFG", config);
    WriteFile("LABELS/ADDR.IDX", ".LAB114001000000000000\r\n\"A\", 50\r\n");
  }
  void Start() {
    try {
      qvt::StartUp();
    } catch (const pc::ProgramExit& e) {
      // FAIL leaves Start but not the test that called it, so the expectations after Start() still
      // run.
      FAIL() << "start-up ended with " << e.code;
    }
  }
};

// 30 by 5 differs from the configured 36 by 7, so these numbers can come from the header alone.
// The line fields must take the new width as well.
TEST_F(ReselectedFile, TheLastFileBringsItsFormatIntoTheLineFields) {
  WriteFile("LABELS/ADDR.LBL", ".LAB1143005020202010011210201ENG\r\n.@A0530000000\r\nA\r\n");
  Start();
  EXPECT_EQ(qvt::LabelName, "ADDR");
  EXPECT_EQ(qvt::LabelFormat.LabelWidth, 30);
  EXPECT_EQ(qvt::LabelFormat.LinesPerLabel, 5);
  EXPECT_EQ(qvt::FieldDefs[8].length, 30);
}

// The digits after the version would read as 30 by 5, but version 100 is too old for them to be
// used. The file is selected all the same.
TEST_F(ReselectedFile, AnOldFileWithoutAReadableFormatKeepsTheConfiguredOne) {
  WriteFile("LABELS/ADDR.LBL", ".LAB1003005020202010011210201ENG\r\n.@A0530000000\r\nA\r\n");
  Start();
  EXPECT_EQ(qvt::LabelName, "ADDR");
  EXPECT_EQ(qvt::LabelFormat.LabelWidth, 36);
  EXPECT_EQ(qvt::LabelFormat.LinesPerLabel, 7);
}

}  // namespace
