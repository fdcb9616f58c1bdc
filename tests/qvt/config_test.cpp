// The configuration file: reading it whole at start-up, and the writers that patch its first
// three items in place.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "qvt/state/config.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "tests/qvt/fixture.h"

namespace {

const char* const kConfig = "QVT/QVT.CFG";

std::string Padded(const std::string& text, size_t length) {
  return text + std::string(length - text.size(), ' ');
}

// A whole configuration file: the three fixed items, then items 4-15, or its first items only,
// one a line, each line ended by line_end (the last one without it when final_end is false).
struct ConfigFile {
  std::string last_file, status = "144000000000", block = "3508010100101122110025511";
  int items = 15;
  std::string line_end = "\r\n";
  bool final_end = true;

  std::string Text() const {
    std::vector<std::string> lines = {Quoted(Padded(last_file, 55)), Quoted(status), Quoted(block),
                                      "7"};
    for (int i = 0; i < 10; ++i) lines.push_back(Quoted(std::string(31, char('0' + i))));
    lines.push_back(Quoted("ISRPCAKQX"));
    std::string text;
    for (int i = 0; i < items; ++i)
      text += lines[size_t(i)] + (i + 1 < items || final_end ? line_end : "");
    return text;
  }
  static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
};

class Config : public qvttest::ProgramTest {};

TEST_F(Config, ReadsTheFifteenItems) {
  struct Case {
    std::string item1, dir, name;
  };
  // Item 1 is completed as a name typed by the user: the current directory fills a gap.
  for (const Case& c :
       {Case{"C:\\LABELS\\ADDR", "C:\\LABELS\\", "ADDR"}, Case{"addr", "C:\\QVT\\", "ADDR"}}) {
    SCOPED_TRACE(c.item1);
    WriteFile(kConfig, ConfigFile{c.item1, "008123456789"}.Text());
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
  WriteFile(kConfig, ConfigFile{.last_file = "C:\\ADDR", .items = 14}.Text());
  qvt::ReadConfig();
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrInputPastEnd});
  EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
}

class ConfigWriter : public qvttest::ProgramTest {
 protected:
  void TearDown() override {
    if (mounted) umount2(drive_c.c_str(), MNT_DETACH);
    ProgramTest::TearDown();
  }

  // A really full disk wants a small file system: a 64 KB tmpfs on drive C:, mounted directly
  // as root, else in a user and mount namespace of this test process; false when neither is
  // allowed.
  bool MountSmallDisk() {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    auto mount_it = [this] { return mount("none", drive_c.c_str(), "tmpfs", 0, "size=64k") == 0; };
    if (!mount_it()) {
      if (uid == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
      if (!mount_it()) return false;
    }
    mounted = true;
    return true;
  }

  // Each writer changes exactly its own bytes: the whole file before, with the range replaced,
  // is the whole file after.
  void ExpectPatched(const std::function<void()>& write, int32_t position,
                     const std::string& bytes) {
    std::string before = ConfigFile{"C:\\LABELS\\OLDNAME"}.Text();
    WriteFile(kConfig, before);
    write();
    std::string want = before;
    want.replace(size_t(position - 1), bytes.size(), bytes);
    EXPECT_EQ(ReadFile(kConfig), want);
    EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
    EXPECT_EQ(qvt::MsgNum, 0);
    EXPECT_TRUE(errors.empty());
  }

  bool mounted = false;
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

// The three writers, each with what it makes of the file.
struct Writer {
  const char* what;
  std::function<void()> write;
  std::function<void(ConfigFile&)> change;
};
const Writer kWriters[] = {
    {"last file", [] { qvt::SaveLastFile("C:\\LABELS\\NEW"); },
     [](ConfigFile& f) { f.last_file = "C:\\LABELS\\NEW"; }},
    {"ready status", [] { qvt::SaveReadyStatus(8); },
     [](ConfigFile& f) { f.status = "008000000000"; }},
    {"settings", [] { qvt::SaveSettingsBlock("4010020200201111210125512"); },
     [](ConfigFile& f) { f.block = "4010020200201111210125512"; }},
};

TEST_F(ConfigWriter, WithoutTheFileEachWriterPostsMessage1) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    qvt::MsgNum = 0;
    w.write();
    EXPECT_EQ(qvt::MsgNum, 1);
    EXPECT_FALSE(std::filesystem::exists(Host(kConfig)));
    EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
  }
}

// A file saved by another editor: its lines end in LF or CR alone, the last one maybe in
// nothing. Each item goes between the quotes of its own line, and the next start reads it.
TEST_F(ConfigWriter, EachItemGoesOnItsOwnLineWhateverTheLineEnds) {
  struct Ends {
    const char* what;
    const char* line_end;
    bool final_end;
  };
  for (const Ends& e : {Ends{"LF", "\n", true}, Ends{"LF, no final line end", "\n", false},
                        Ends{"CR", "\r", true}, Ends{"CR LF, no final line end", "\r\n", false}})
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(testing::Message() << e.what << ", " << w.what);
      ConfigFile file{
          .last_file = "C:\\LABELS\\OLD", .line_end = e.line_end, .final_end = e.final_end};
      WriteFile(kConfig, file.Text());
      qvt::MsgNum = 0;
      w.write();
      w.change(file);
      EXPECT_EQ(ReadFile(kConfig), file.Text());
      EXPECT_EQ(qvt::MsgNum, 0);
      qvt::ReadConfig();
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(qvt::LabelDir + qvt::LabelName, file.last_file);
      EXPECT_EQ(qvt::ReadyStatus, std::stoi(file.status.substr(0, 3)));
      EXPECT_EQ(qvt::SettingsBlock, file.block);
    }
}

// A setting that cannot be stored leaves QVT.CFG byte for byte as it was and says why on the
// message line, without troubling the program's error handler.
TEST_F(ConfigWriter, AFileThatCannotTakeTheSettingStaysAsItWas) {
  const std::string normal = ConfigFile{"C:\\LABELS\\OLD"}.Text();
  // Items 1-3 shortened by hand: written at their width, each would run over its line end.
  const std::string edited = "\"C:\\X\"\r\n\"144\"\r\n\"36070\"\r\n" + normal.substr(104);
  struct Case {
    const char* what;
    const std::string& text;
    std::function<void(bool)> refuse;  // true: the condition, false: undone
    int16_t message;
  } cases[] = {
      {"mode 0444", normal,
       [this](bool on) {
         std::filesystem::permissions(
             Host(kConfig), on ? std::filesystem::perms(0444) : std::filesystem::perms(0644));
       },
       16},
      {"drive read-only in the profile", normal,
       [](bool on) { pc::Machine().drives['C'].readonly = on; }, 39},
      {"items of other widths", edited, [](bool) {}, 16},
  };
  for (const Case& c : cases)
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << w.what);
      WriteFile(kConfig, c.text);
      c.refuse(true);
      qvt::MsgNum = 0;
      w.write();
      c.refuse(false);
      EXPECT_EQ(ReadFile(kConfig), c.text);
      EXPECT_EQ(qvt::MsgNum, c.message);
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
    }
}

// Written over its old characters, a setting needs no free space: a full disk takes it.
TEST_F(ConfigWriter, AFullDiskStillTakesASetting) {
  if (!MountSmallDisk()) GTEST_SKIP() << "no tmpfs can be mounted here";
  std::filesystem::create_directories(Host("QVT"));
  ConfigFile file{"C:\\LABELS\\OLD"};
  WriteFile(kConfig, file.Text());
  {
    std::ofstream filler(Host("FILLER"), std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
  }
  ASSERT_EQ(std::filesystem::space(drive_c).available, 0u);
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.what);
    qvt::MsgNum = 0;
    w.write();
    w.change(file);
    EXPECT_EQ(ReadFile(kConfig), file.Text());
    EXPECT_EQ(qvt::MsgNum, 0);
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
