// The index file: what LoadIndex makes of sound, short, long and damaged index files, the
// order of keys, and the bytes WriteIndex writes.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "labelstore_fixture.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/lab7file.h"
#include "refusing_disk.h"

namespace {

using qvttest::LabelStoreTest;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// A header without records is enough here: LoadIndex does not hold the addresses against the data
// file, so entries far behind its end load too.
const std::string kData = ".LAB1143607020202010011210201ENG\r\n";

// Entries are numbered from 1 in both arrays, and the pairs come out in the order the index holds
// them.
Entries Loaded() {
  Entries entries;
  for (int16_t n = 1; n <= qvt::RecordCount; ++n)
    entries.emplace_back(qvt::IndexKeys[size_t(n)], qvt::IndexAddresses[size_t(n)]);
  return entries;
}

// Counting from 1001 keeps the keys at four digits, so their byte order is their number order and
// sorting leaves the lines as they were written.
std::string ManyEntries(int count) {
  std::string lines;
  for (int n = 1; n <= count; ++n)
    lines += "\"K" + std::to_string(1000 + n) + "\", " + std::to_string(n) + "\r\n";
  return lines;
}

TEST_F(LabelStoreTest, IndexFilesLoadWithTheEntriesTheyHold) {
  struct Case {
    const char* what;
    std::string index;
    Entries entries;
  };
  Entries first_300;
  for (int n = 1; n <= 300; ++n) first_300.emplace_back("K" + std::to_string(1000 + n), n);
  const std::vector<Case> cases = {
      {"written by the program",
       ".LAB114002003004000000\r\n\"B\", 65 \r\n\"A\",-50 \r\n",
       {{"A", -50}, {"B", 65}}},
      {"keys with commas and blanks",
       ".LAB114002000000000000\r\n\"SMITH, J\", 50\r\n\" x,\",9\r\n",
       {{" x,", 9}, {"SMITH, J", 50}}},
      {"5 announced, 3 present",
       ".LAB114005\r\n\"C\", 3\r\n\"A\", 1\r\n\"B\", 2\r\n",
       {{"A", 1}, {"B", 2}, {"C", 3}}},
      {"more announced than present, none", ".LAB114003\r\n", {}},
      {"more than 300", ".LAB114320000000000000\r\n" + ManyEntries(320), first_300},
      {"lone LF and lone CR line ends",
       ".LAB114003\n\"B\", 2\r\"A\", 1\n\"C\", 3",
       {{"A", 1}, {"B", 2}, {"C", 3}}},
      {"unquoted key", ".LAB114001\r\n  plain key  , 77\r\n", {{"plain key", 77}}},
      {"a key without its closing quote", ".LAB114001\r\n\"open, 5\r\n", {{"open, 5", 0}}},
      {"addresses that are not numbers",
       ".LAB114004\r\n\"A\", 5x\r\n\"B\",\r\n\"C\"\r\n\"D\", 99999999999\r\n",
       {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}}},
      {"a line of 100 000 characters",
       ".LAB114002\r\n\"" + std::string(100000, 'k') + "\r\n\"Z\", 8\r\n",
       {{"Z", 8}, {std::string(32766, 'k'), 0}}},
      {"binary bytes",
       ".LAB114002\r\n\"" + std::string("\0\xff", 2) + "\", 7\r\n\x1a\x1a\r\n",
       {{std::string("\0\xff", 2), 7}, {"\x1a\x1a", 0}}},
  };
  for (const Case& c : cases) {
    WriteLabelFile(kData, c.index);
    // Cleared so that the flag found set afterwards is the work of this load.
    qvt::IndexLoaded = false;
    ASSERT_TRUE(qvt::LoadIndex()) << c.what;
    EXPECT_EQ(Loaded(), c.entries) << c.what;
    EXPECT_TRUE(qvt::IndexLoaded);
    EXPECT_EQ(qvt::CurrentRecord, 1);
    EXPECT_EQ(qvt::FileMode(qvt::kSlotIndex), 0);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(LabelStoreTest, TheCountersComeFromTheHeader) {
  // The counters are fields of three characters behind the record count: " 12" and " 7x". Here a
  // number ends at the first character that does not fit, so " 7x" gives 7, while an entry's
  // address "5x" gives 0.
  WriteLabelFile(kData, ".LAB114001 12 7x \r\n\"A\", 50\r\n");
  ASSERT_TRUE(qvt::LoadIndex());
  EXPECT_EQ(qvt::SupersededCount, 12);
  EXPECT_EQ(qvt::DeletedCount, 7);
}

TEST_F(LabelStoreTest, AnIndexWithoutTagOrRecordsIsRefusedWithMessage12) {
  // The tag must open the first line, in capitals, and a count above zero must follow; 000, -01
  // and no digits at all are refused alike.
  const std::vector<std::string> headers = {"",
                                            "\r\n.LAB114001\r\n",
                                            ".LAB114000000000000000\r\n",
                                            ".LAB114-01\r\n",
                                            ".LAB114\r\n",
                                            "LAB114001\r\n",
                                            ".lab114001\r\n",
                                            std::string("\0\0\0\0", 4)};
  for (const std::string& header : headers) {
    WriteLabelFile(kData, header + "\"A\", 50\r\n");
    // Opened beforehand to show that a refused index closes the data slot along with its own.
    qvt::OpenDataRead();
    qvt::IndexLoaded = false;
    qvt::MsgNum = 0;
    EXPECT_FALSE(qvt::LoadIndex()) << header;
    EXPECT_EQ(qvt::MsgNum, qvt::kMsgIndexDamaged);
    EXPECT_FALSE(qvt::IndexLoaded);
    EXPECT_EQ(qvt::FileMode(qvt::kSlotIndex), 0);
    EXPECT_EQ(qvt::FileMode(qvt::kSlotData), 0);
  }
}

TEST_F(LabelStoreTest, KeysSortAsUnsignedBytesShorterPrefixFirstAddressesTravelAlong) {
  const Entries unsorted = {{"abc", 1}, {"\x82t\xe9", 2}, {"ABC", 3}, {"AB", 4},
                            {"", 5},    {"Zebra", -6},    {"a", 7},   {"ABC ", 8}};
  // The bytes 82 and E9 rank above all ASCII letters; compared as signed characters they would
  // come first. "AB" stands before "ABC", and "ABC" before "ABC " with its blank.
  const Entries sorted = {{"", 5},       {"AB", 4}, {"ABC", 3}, {"ABC ", 8},
                          {"Zebra", -6}, {"a", 7},  {"abc", 1}, {"\x82t\xe9", 2}};
  qvt::RecordCount = int16_t(unsorted.size());
  for (size_t n = 0; n < unsorted.size(); ++n) {
    qvt::IndexKeys[n + 1] = unsorted[n].first;
    qvt::IndexAddresses[n + 1] = unsorted[n].second;
  }
  // One place behind the count of 8: sorting must not draw it in.
  qvt::IndexKeys[9] = "outside the count";
  qvt::SortIndex();
  EXPECT_EQ(Loaded(), sorted);
  EXPECT_EQ(qvt::IndexKeys[9], "outside the count");
}

TEST_F(LabelStoreTest, WriteIndexWritesHeaderCountersAndSignedAddresses) {
  struct Case {
    int16_t superseded, deleted;
    const char* header;
  };
  // The header is the tag, the record count 002, then the superseded and deleted counters with
  // three digits each. The sign is dropped and higher digits are cut off: -5 becomes 005, 32767
  // becomes 767.
  const Case cases[] = {
      {0, 0, ".LAB114002000000000000"},
      {999, 7, ".LAB114002999007000000"},
      {1000, 1001, ".LAB114002000001000000"},  // only the last three digits
      {-5, 32767, ".LAB114002005767000000"},
  };
  for (const Case& c : cases) {
    WriteLabelFile(kData, ".LAB114001\r\n\"old\", 1\r\n");
    qvt::RecordCount = 2;
    qvt::IndexKeys[1] = "SMITH, \"J\"";
    qvt::IndexAddresses[1] = -50;
    qvt::IndexKeys[2] = "Zoe";
    qvt::IndexAddresses[2] = 2147483647;
    qvt::SupersededCount = c.superseded;
    qvt::DeletedCount = c.deleted;
    qvt::WriteIndex();
    // Double quotes inside a key become single ones, as the double quote is what closes a key. A
    // positive address has a blank where the minus sign would stand, and a blank follows each
    // number.
    EXPECT_EQ(Index(),
              std::string(c.header) + "\r\n\"SMITH, 'J'\",-50 \r\n\"Zoe\", 2147483647 \r\n");
  }
  // Neither a finished nor a refused write may leave this file beside the index.
  EXPECT_FALSE(std::filesystem::exists(Host("LABELS/$-KURO-$.$IX")));
  // The changed quotes stay in the key after reading back; the signs of the addresses survive.
  ASSERT_TRUE(qvt::LoadIndex());
  EXPECT_EQ(Loaded(), (Entries{{"SMITH, 'J'", -50}, {"Zoe", 2147483647}}));
  EXPECT_TRUE(errors.empty());
}

// The new index held in memory while the old one is on the disk.
const std::string kOldIndex = ".LAB114001000000000000\r\n\"old\", 50 \r\n";
void HoldNewIndex() {
  qvt::RecordCount = 2;
  qvt::IndexKeys[1] = "new";
  qvt::IndexAddresses[1] = 50;
  qvt::IndexKeys[2] = "newer";
  qvt::IndexAddresses[2] = -70;
}

// A disk that refuses the new index: WriteIndex says so and why, the program goes on (its
// error handler never hears of it), the old index stays and so does the directory.
TEST_F(LabelStoreTest, AnIndexTheDiskRefusesLeavesTheOldOne) {
  struct Case {
    const char* what;
    std::function<void()> refuse, allow;
    int16_t message;
  };
  const std::string index = Host("LABELS/ADDR.IDX").string();
  // The new index goes out in three writes, so steps 1 and 3 are the first and the last. These two
  // rows have nothing to undo, while the permission and the drive flag must be set back.
  const Case cases[] = {
      {"a read-only index",
       [&] { std::filesystem::permissions(index, std::filesystem::perms(0444)); },
       [&] { std::filesystem::permissions(index, std::filesystem::perms(0644)); },
       qvt::kMsgNotUsable},
      {"a drive marked read-only", [] { pc::Machine().drives['C'].readonly = true; },
       [] { pc::Machine().drives['C'].readonly = false; }, qvt::kMsgWriteProtected},
      {"a failing first write", [] { pc::dos::FailNthStep(1, pc::kErrDiskFull); }, [] {},
       qvt::kMsgDiskFull},
      {"a failing last write", [] { pc::dos::FailNthStep(3, pc::kErrDiskFull); }, [] {},
       qvt::kMsgDiskFull},
  };
  for (const Case& c : cases) {
    WriteLabelFile(kData, kOldIndex);
    HoldNewIndex();
    c.refuse();
    EXPECT_FALSE(qvt::WriteIndex()) << c.what;
    EXPECT_EQ(qvt::WriteFailureMessage(), c.message) << c.what;
    // Comes before the next round, which has to write the old index into the same place again.
    c.allow();
    EXPECT_EQ(Index(), kOldIndex) << c.what;
    EXPECT_FALSE(std::filesystem::exists(Host("LABELS/$-KURO-$.$IX"))) << c.what;
  }
  EXPECT_TRUE(errors.empty());

  // An index file that may grow to 30 bytes only: the new one has 50.
  WriteLabelFile(kData, kOldIndex);
  HoldNewIndex();
  // The limit is set in a child process, so this one can still write its files afterwards. The
  // header line takes 24 bytes and the first entry 12, so the limit of 30 falls within that entry.
  // A result of 0 would mean the index was written.
  const int result =
      qvttest::InChild([] { qvttest::LimitFileSize(30); },
                       [] { return qvt::WriteIndex() ? 0 : qvt::WriteFailureMessage(); });
  EXPECT_EQ(result, qvt::kMsgDiskFull);
  EXPECT_EQ(Index(), kOldIndex);
  EXPECT_FALSE(std::filesystem::exists(Host("LABELS/$-KURO-$.$IX")));
}

// On a disk filled to its last byte the index stays as it was, and once room is made the new
// one is written.
TEST_F(LabelStoreTest, AnIndexOnAFullDiskIsWrittenOnceThereIsRoom) {
  qvttest::SmallDisk disk;
  QVT_MOUNT_SMALL_DISK_OR_SKIP(disk, Host("LABELS"));
  // Written after the mount, so that the files lie on the small disk, and before Fill, while there
  // is still room for them.
  WriteLabelFile(kData, kOldIndex);
  disk.Fill();
  HoldNewIndex();
  EXPECT_FALSE(qvt::WriteIndex());
  EXPECT_EQ(qvt::WriteFailureMessage(), qvt::kMsgDiskFull);
  EXPECT_EQ(Index(), kOldIndex);
  EXPECT_FALSE(std::filesystem::exists(Host("LABELS/$-KURO-$.$IX")));
  EXPECT_TRUE(errors.empty());
  disk.Free();
  // The entries are not set again: the refused attempt must leave the index in memory whole, so
  // that a second call can write it.
  EXPECT_TRUE(qvt::WriteIndex());
  EXPECT_EQ(Index(), ".LAB114002000000000000\r\n\"new\", 50 \r\n\"newer\",-70 \r\n");
}

}  // namespace
