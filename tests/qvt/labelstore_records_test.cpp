// Records: reading one back into the line fields under formats it does or does not fit,
// reading through damaged index entries and odd data files, appending and marking copies.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "labelstore_fixture.h"
#include "platform/video.h"
#include "console/strings.h"
#include "qvt/labels/labelstore.h"
#include "refusing_disk.h"

namespace {

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

const std::string kHeader = ".LAB1143607020202010011210201ENG\r\n";

// A data file built record by record, remembering each record's address.
struct DataFile {
  std::string bytes = kHeader;
  std::vector<int32_t> addresses;
  DataFile& Add(const std::string& record_header, const std::vector<std::string>& lines,
                const std::string& line_end = "\r\n") {
    bytes += record_header + "\r\n";
    addresses.push_back(int32_t(bytes.size()) + 1);
    for (const std::string& line : lines) bytes += line + line_end;
    return *this;
  }
};

class Records : public qvttest::LabelStoreTest {
 protected:
  void SetUp() override {
    LabelStoreTest::SetUp();
    qvt::AttrMark = 0x4f;
    qvt::AttrBackdrop = 0x17;
  }
  // The data file with an index that points at its records in order.
  void Use(const DataFile& file) {
    qvt::CloseAllSlots();  // a file open in a slot would keep what it read ahead
    WriteFile("LABELS/ADDR.LBL", file.bytes);
    qvt::RecordCount = int16_t(file.addresses.size());
    for (size_t n = 0; n < file.addresses.size(); ++n)
      qvt::IndexAddresses[n + 1] = file.addresses[n];
  }
  // What the screen shows at a field's row from its column + offset, and in which colour.
  static std::string ScreenText(int16_t field, int16_t offset, size_t count) {
    const qvt::FieldDef& def = qvt::FieldDefs[size_t(field)];
    std::string text;
    for (size_t i = 0; i < count; ++i)
      text += char(pc::video::Page()[(def.row - 1) * 160 + (def.col - 1 + offset + int(i)) * 2]);
    return text;
  }
  static uint8_t ScreenAttr(int16_t field, int16_t offset) {
    const qvt::FieldDef& def = qvt::FieldDefs[size_t(field)];
    return pc::video::Page()[(def.row - 1) * 160 + (def.col - 1 + offset) * 2 + 1];
  }
};

TEST_F(Records, SevenLinesUnderFiveOverflowOnlyWhenLinesSixOrSevenHoldText) {
  struct Case {
    const char *six, *seven;
    bool overflows;
  };
  const Case cases[] = {
      {"", "", false}, {"    ", "", false}, {"six", "", true}, {"", "    seven", true}};
  SetFormat("36", "05");
  for (const Case& c : cases) {
    Use(DataFile().Add(".@A0736000000", {"one", "two", "three", "four", "five", c.six, c.seven}));
    qvt::MsgNum = 0;
    qvt::ReadRecord(1);
    EXPECT_EQ(qvt::OverflowFlag, c.overflows) << c.six << c.seven;
    EXPECT_EQ(qvt::MsgNum, c.overflows ? qvt::kMsgOverflow : 0);
    EXPECT_EQ(LineFields(), Padded({"one", "two", "three", "four", "five", c.six, c.seven}));
    if (c.overflows) {  // lines 6 and 7 shown in full where their fields stand, highlighted
      EXPECT_EQ(ScreenText(13, 0, 9), Pad(c.six, 9));
      EXPECT_EQ(ScreenText(14, 0, 9), Pad(c.seven, 9));
      EXPECT_EQ(ScreenAttr(14, 0), 0x4f);
    }
  }
}

TEST_F(Records, Width36UnderWidth30OverflowsOnlyWithTextInColumns31To36) {
  SetFormat("30", "07");
  const std::string fits = std::string(30, 'a') + "      ";
  const std::string wide = std::string(30, 'b') + "    XY";
  Use(DataFile().Add(".@A0736000000", {fits, fits}).Add(".@A0736000000", {fits, wide, "z"}));
  qvt::ReadRecord(1);
  EXPECT_FALSE(qvt::OverflowFlag);
  EXPECT_EQ(LineFields(), Padded({fits, fits}));

  qvt::ReadRecord(2);
  EXPECT_TRUE(qvt::OverflowFlag);
  EXPECT_EQ(qvt::MsgNum, qvt::kMsgOverflow);
  EXPECT_EQ(LineFields(), Padded({fits, wide, "z"}));  // cut to the width
  // Columns 31-36 of every line just right of its field.
  EXPECT_EQ(ScreenText(9, 30, 6), "    XY");
  EXPECT_EQ(ScreenAttr(9, 35), 0x4f);
  EXPECT_EQ(ScreenAttr(8, 30), 0x4f);

  // The next record takes the overflow display away.
  qvt::MsgNum = 0;
  qvt::ReadRecord(1);
  EXPECT_FALSE(qvt::OverflowFlag);
  EXPECT_EQ(qvt::MsgNum, 0);
  EXPECT_EQ(ScreenText(9, 30, 6), "      ");
  EXPECT_EQ(ScreenAttr(9, 35), 0x17);
}

TEST_F(Records, ARecordEndsAtTheNextHeaderLineAtTenLinesOrAtTheEndOfTheFile) {
  SetFormat("60", "10");
  struct Case {
    const char* what;
    DataFile file;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a body line beginning with .@",
       DataFile().Add(".@A0336000000", {"one", ".@two", "three"}),
       {"one"}},
      {"the last record, without its last line end",
       DataFile().Add(".@A0336000000", {"x"}).Add(".@A0336000000", {"one", "two", "three"}, ""),
       {"onetwothree"}},
      {"more than ten lines",
       DataFile().Add(".@A1236000000",
                      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}),
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"lone CR and lone LF line ends",
       DataFile().Add(".@A0336000000", {"one\rtwo\nthree"}),
       {"one", "two", "three"}},
      {"lines of 100 000 characters",
       DataFile().Add(".@A0260000000", {std::string(100000, 'w'), "2"}),
       {std::string(60, 'w'), "2"}},
      {"no body at the end of the file", DataFile().Add(".@A0736000000", {}), {}},
  };
  for (const Case& c : cases) {
    Use(c.file);
    qvt::ReadRecord(qvt::RecordCount);
    EXPECT_EQ(LineFields(), Padded(c.lines)) << c.what;
    EXPECT_FALSE(qvt::OverflowFlag) << c.what;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(Records, ADamagedIndexEntryReadsAsABlankRecord) {
  DataFile file;
  file.Add(".@A0236000000", {"first", "label"}).Add(".@A0236000000", {"second", "label"});
  const int32_t length = int32_t(file.bytes.size());
  const std::vector<int32_t> damaged = {0,
                                        1,
                                        15,
                                        16,
                                        17,
                                        length,
                                        length + 1,
                                        length + 100,
                                        file.addresses[1] + 3,
                                        file.addresses[0] - 5,
                                        INT32_MAX,
                                        INT32_MIN,
                                        -(length + 100)};
  for (int32_t address : damaged) {
    Use(file);
    qvt::IndexAddresses[1] = address;
    qvt::SetField(8, "left from before");
    qvt::MsgNum = 0;
    qvt::ReadRecord(1);
    EXPECT_EQ(LineFields(), Padded({})) << address;
    EXPECT_FALSE(qvt::OverflowFlag) << address;
    EXPECT_EQ(qvt::MsgNum, 0);
    qvt::ReadRecord(2);
    EXPECT_EQ(LineFields(), Padded({"second", "label"})) << "after " << address;
  }
  for (int16_t n : {0, -1, 301, 32767}) {
    qvt::ReadRecord(n);
    EXPECT_EQ(LineFields(), Padded({})) << n;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(Records, TheRecordHeaderStandsFifteenBytesBeforeTheAddress) {
  DataFile file;
  file.Add(".@A0736000000", {"a"}).Add(".@U 7 8000000", {"b"});
  Use(file);
  EXPECT_EQ(qvt::ReadRecordHeader(file.addresses[1]), ".@U 7 8000000");
  EXPECT_EQ(qvt::ReadRecordHeader(file.addresses[0]), ".@A0736000000");
  EXPECT_EQ(qvt::ReadRecordHeader(0), "");
  EXPECT_EQ(qvt::ReadRecordHeader(INT32_MIN), "");
}

TEST_F(Records, AppendRecordWritesTheRecordInTheCurrentFormatAndPointsTheEntryAtIt) {
  DataFile file;
  file.Add(".@A0736000000", {"old"});
  Use(file);
  qvt::RecordCount = 3;
  SetFormat("30", "5 ");
  const std::vector<std::string> lines = {"  Mr \"J\" Smith  ", "", "12 High St   ", "x", "y",
                                          "not saved"};
  for (size_t e = 0; e < lines.size(); ++e) qvt::SetField(int16_t(8 + e), lines[e]);
  ASSERT_EQ(qvt::NewRecordAddress(), int32_t(file.bytes.size()) + 16);
  qvt::AppendRecord("SMITH \"J\"", 2);
  EXPECT_EQ(Data(),
            file.bytes + ".@A5 30000000\r\n  Mr \"J\" Smith\r\n\r\n12 High St\r\nx\r\ny\r\n");
  EXPECT_EQ(qvt::IndexKeys[2], "SMITH 'J'");
  EXPECT_EQ(qvt::IndexAddresses[2], int32_t(file.bytes.size()) + 16);
  EXPECT_EQ(qvt::RecordCount, 3);

  for (int16_t e = 8; e <= 17; ++e) qvt::SetField(e, "");
  qvt::ReadRecord(2);
  EXPECT_EQ(LineFields(), Padded({"  Mr \"J\" Smith", "", "12 High St", "x", "y"}));
  EXPECT_FALSE(qvt::OverflowFlag);
}

// A record the disk refuses is not in the index: entry 1 still names the old copy, which
// reads as before, the store says why, and the program goes on (its error handler never hears
// of it). Nor does a copy that may not be written take a status letter.
TEST_F(Records, ARecordTheDiskRefusesLeavesTheIndexEntryAsItWas) {
  DataFile file;
  file.Add(".@A0736000000", {"old"});
  const std::string data = Host("LABELS/ADDR.LBL").string();
  struct Case {
    const char* what;
    std::function<void()> refuse, allow;
    int16_t message;
  };
  const Case cases[] = {
      {"a read-only data file",
       [&] { std::filesystem::permissions(data, std::filesystem::perms(0444)); },
       [&] { std::filesystem::permissions(data, std::filesystem::perms(0644)); },
       qvt::kMsgNotUsable},
      {"a drive marked read-only", [] { pc::Machine().drives['C'].readonly = true; },
       [] { pc::Machine().drives['C'].readonly = false; }, qvt::kMsgWriteProtected},
  };
  for (const Case& c : cases) {
    Use(file);
    qvt::IndexKeys[1] = "OLD";
    qvt::SetField(8, "new");
    c.refuse();
    EXPECT_FALSE(qvt::AppendRecord("NEW", 1)) << c.what;
    EXPECT_EQ(qvt::WriteFailureMessage(), c.message) << c.what;
    EXPECT_FALSE(qvt::SetRecordStatus('U', file.addresses[0])) << c.what;
    c.allow();
    EXPECT_EQ(qvt::IndexKeys[1], "OLD") << c.what;
    EXPECT_EQ(qvt::IndexAddresses[1], file.addresses[0]) << c.what;
    EXPECT_EQ(Data(), file.bytes) << c.what;
    qvt::ReadRecord(1);
    EXPECT_EQ(LineFields(), Padded({"old"})) << c.what;
  }
  EXPECT_TRUE(errors.empty());

  // A data file that may not grow by the whole record: the part that fits is written, and is
  // no record of the index.
  Use(file);
  qvt::SetField(8, "new");
  const int result =
      qvttest::InChild([&] { qvttest::LimitFileSize(file.bytes.size() + 20); },
                       [] { return qvt::AppendRecord("NEW", 1) ? 0 : qvt::WriteFailureMessage(); });
  EXPECT_EQ(result, qvt::kMsgDiskFull);
  qvt::CloseAllSlots();
  qvt::ReadRecord(1);
  EXPECT_EQ(LineFields(), Padded({"old"}));
}

// A disk filled to its last byte, under a data file that fills its own last page as well:
// the record is refused until there is room again.
TEST_F(Records, ARecordForAFullDiskIsRefusedUntilThereIsRoom) {
  qvttest::SmallDisk disk;
  QVT_MOUNT_SMALL_DISK_OR_SKIP(disk, Host("LABELS"));
  DataFile file;
  file.Add(".@A0736000000", {"old"});
  // A superseded copy after it takes the file to 8192 bytes, two whole pages.
  const size_t filler = 8192 - file.bytes.size() - 15 - 2;
  file.Add(".@U0136000000", {std::string(filler, 'x')});
  ASSERT_EQ(file.bytes.size(), 8192u);
  Use(file);
  disk.Fill();
  qvt::SetField(8, "new");
  EXPECT_FALSE(qvt::AppendRecord("NEW", 1));
  EXPECT_EQ(qvt::WriteFailureMessage(), qvt::kMsgDiskFull);
  EXPECT_EQ(qvt::IndexAddresses[1], file.addresses[0]);
  EXPECT_EQ(Data(), file.bytes);
  EXPECT_TRUE(errors.empty());
  disk.Free();
  ASSERT_TRUE(qvt::AppendRecord("NEW", 1));
  qvt::ReadRecord(1);
  EXPECT_EQ(LineFields(), Padded({"new"}));
}

// A data file whose last line lacks its line end (written elsewhere, or cut short): an
// appended record starts on a line of its own, at the address its index entry gets, and the
// last record keeps its last line.
TEST_F(Records, ARecordAppendedAfterALastLineWithoutItsEndStartsALineOfItsOwn) {
  SetFormat("36", "02");
  for (const std::string end : {"", "\n", "\r", "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    DataFile file;
    file.Add(".@A0236000000", {"Mrs Penrose", "St Ives TR26 1PN."}, "");
    file.bytes.insert(file.bytes.find("St Ives"), "\r\n");
    file.bytes += end;
    Use(file);
    qvt::SetField(8, "Mr Trelawny");
    qvt::SetField(9, "Bodmin");
    ASSERT_TRUE(qvt::AppendRecord("T", 2));
    qvt::RecordCount = 2;
    EXPECT_EQ(Data(), file.bytes + (end.empty() ? "\r\n" : "") +
                          ".@A0236000000\r\nMr Trelawny\r\nBodmin\r\n");
    qvt::ReadRecord(1);
    EXPECT_EQ(LineFields(), Padded({"Mrs Penrose", "St Ives TR26 1PN."}));
    qvt::ReadRecord(2);
    EXPECT_EQ(LineFields(), Padded({"Mr Trelawny", "Bodmin"}));
  }
}

TEST_F(Records, TheStatusLetterIsWrittenOnlyIntoARecordHeader) {
  DataFile file;
  file.Add(".@A0736000000", {"first line", "second"}).Add(".@A0736000000", {"b"});
  Use(file);
  qvt::SetRecordStatus('U', file.addresses[0]);
  qvt::SetRecordStatus('D', file.addresses[1]);
  std::string expected = file.bytes;
  expected[size_t(file.addresses[0] - 14)] = 'U';
  expected[size_t(file.addresses[1] - 14)] = 'D';
  EXPECT_EQ(Data(), expected);
  for (int32_t damaged : {0, 14, 15, 16, file.addresses[0] + 4, file.addresses[1] + 100, INT32_MIN})
    qvt::SetRecordStatus('D', damaged);
  EXPECT_EQ(Data(), expected);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Records, AThousandChangesWrapTheSupersededCounterAndTheLastCopyIsCurrent) {
  Use(DataFile().Add(".@A0736000000", {"first"}));
  qvt::IndexKeys[1] = "K";
  for (int change = 1; change <= 1000; ++change) {
    qvt::SetRecordStatus('U', qvt::IndexAddresses[1]);
    qvt::SetField(8, "change " + std::to_string(change));
    qvt::AppendRecord("K", 1);
    console::Increment(qvt::SupersededCount);
  }
  qvt::WriteIndex();
  EXPECT_EQ(Index().substr(0, 24), ".LAB114001000000000000\r\n");
  ASSERT_TRUE(qvt::LoadIndex());
  EXPECT_EQ(qvt::SupersededCount, 0);
  qvt::ReadRecord(1);
  EXPECT_EQ(qvt::FieldValues[8].substr(0, 11), "change 1000");
  EXPECT_EQ(qvt::ReadRecordHeader(qvt::IndexAddresses[1]), ".@A0736000000");
  const std::string data = Data();
  size_t superseded = 0;
  for (size_t at = data.find(".@U"); at != std::string::npos; at = data.find(".@U", at + 1))
    ++superseded;
  EXPECT_EQ(superseded, 1000u);
}

TEST_F(Records, OlderVersionsReadTheirFormatAndRecordsLikeTheCurrentOne) {
  for (const std::string& header :
       {std::string(".LAB108300502020201001"), std::string(".LAB1123005020202010011210201ENG"),
        std::string(".LAB1143005020202010011210201ENG")}) {
    DataFile file;
    file.bytes = header + "\r\n";
    file.Add(".@A0530000000", {"one", "", "", "", "five"});
    Use(file);
    qvt::ReadFileFormat();
    ApplyFormat();
    EXPECT_EQ(qvt::LabelFormat.LabelWidth, 30) << header;
    EXPECT_EQ(qvt::LabelFormat.LinesPerLabel, 5) << header;
    qvt::ReadRecord(1);
    EXPECT_EQ(LineFields(), Padded({"one", "", "", "", "five"})) << header;
    EXPECT_FALSE(qvt::OverflowFlag);
  }
}

}  // namespace
