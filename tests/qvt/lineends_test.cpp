// The shipped label file after a Linux editor took the CR from its line ends (sed 's/\r$//'),
// run through the whole program: Labels and Compact never show or write blank labels; they
// offer to write the file with CR LF again, and a file whose index finds its records in no
// form is refused as damaged with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "crash_harness.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "qvt/app/startup.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/state.h"
#include "records_fixture.h"
#include "refusing_disk.h"
#include "screen_reader.h"

namespace {

using qvttest::ScreenText;

// The data file and the index.
using Pair = std::pair<std::string, std::string>;

class LineEnds : public qvttest::OwnDriveTest {
 protected:
  void SetUp() override {
    OwnDriveTest::SetUp();
    script = &pc::UseHeadless();
    shipped = {qvttest::ReadShipped("ADDRESS.LBL"), qvttest::ReadShipped("ADDRESS.IDX")};
    ASSERT_NE(shipped.first.find("\r\n"), std::string::npos) << "the shipped files are built";
    WriteProgramFiles();
    messages.clear();
    asked = false;
    pc::kbd::SetKeyHook([this](const pc::kbd::KeyEvent&) {
      messages.push_back(ScreenText(3, 30, 50));
      asked = asked || ScreenText(18, 10, 22) == "Repair the file? (Y/N)";
      return false;
    });
  }
  void TearDown() override {
    pc::kbd::SetKeyHook({});
    OwnDriveTest::TearDown();
  }

  void WriteProgramFiles() {
    WriteFile("QVT/QVT.CFG", qvttest::ReadShipped("QVT.CFG"));  // opens C:\QVT\ADDRESS
    WriteFile("QVT/QVT44.DIC", qvttest::ReadShipped("QVT44.DIC"));
    WriteFile("QVT/ADDRESS.LBL", shipped.first);
    WriteFile("QVT/ADDRESS.IDX", shipped.second);
  }
  // The editor's change: the CR of every line end taken away, as sed does it.
  void TakeCrsAway() {
    const std::string files =
        "'" + Host("QVT/ADDRESS.LBL").string() + "' '" + Host("QVT/ADDRESS.IDX").string() + "'";
    ASSERT_EQ(std::system(("sed -i 's/\\r$//' " + files).c_str()), 0);
    ASSERT_EQ(ReadFile("QVT/ADDRESS.LBL").find('\r'), std::string::npos);
  }
  Pair OnDisk() { return {ReadFile("QVT/ADDRESS.LBL"), ReadFile("QVT/ADDRESS.IDX")}; }

  // The program from its start with the groups of keys, each taken once the one before is.
  void Run(std::initializer_list<const char*> groups) {
    for (const char* group : groups) script->Pause(1).Type(group);
    try {
      qvt::QvtMain();
    } catch (const pc::ProgramExit&) {
    } catch (const pc::ScriptExhausted&) {
    }
  }
  static std::string MessageText(int n) {
    std::string text = qvt::MsgText[size_t(n)];
    text.resize(50, ' ');
    return text;
  }
  bool Said(int n) const {
    return std::find(messages.begin(), messages.end(), MessageText(n)) != messages.end();
  }

  pc::Headless* script = nullptr;
  Pair shipped;
  std::vector<std::string> messages;
  bool asked = false;
};

// The first label in key order, as the record screen shows it.
const char* const kAdams[] = {"Mrs Helen Adams", "14 Orchard Road", "Little Haddon",
                              "Norfolk NR12 4JT"};

TEST_F(LineEnds, LabelsOffersTheRepairAndShowsTheLabelsAfterIt) {
  TakeCrsAway();
  const Pair changed = OnDisk();
  // Asked and answered no: the record screen is not entered, nothing is written.
  Run({"l\r", "n\r", "q\r"});
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Said(7));
  EXPECT_EQ(OnDisk(), changed);

  // Answered yes: the pair is the shipped one again, byte for byte, and the labels show.
  SetUp();
  WriteFile("QVT/ADDRESS.LBL", changed.first);
  WriteFile("QVT/ADDRESS.IDX", changed.second);
  bool shown = false;
  pc::kbd::SetKeyHook([&](const pc::kbd::KeyEvent&) {
    if (ScreenText(3, 7, 13) == "Label records") {
      shown = true;
      for (int k = 0; k < 4; ++k) EXPECT_EQ(ScreenText(6 + k, 14, 16).find(kAdams[k]), 0u) << k;
    }
    return false;
  });
  Run({"l\r", "y\r", "r\r", "q\r"});
  EXPECT_TRUE(shown) << "the record screen was not shown";
  EXPECT_EQ(OnDisk(), shipped);
  for (const char* leftover : {"ADDRESS.$LB", "ADDRESS.$IX", "$-KURO-$.$IX"})
    EXPECT_FALSE(std::filesystem::exists(Host("QVT") / leftover)) << leftover;
}

// Compact asks too, and then packs the repaired file as it packs the shipped one; so with a
// data file whose last line has no line end.
TEST_F(LineEnds, CompactRepairsThenPacksWithEveryLabelsText) {
  Run({"c\r", "y\r", "q\r"});
  ASSERT_TRUE(Said(11));
  const Pair packed = OnDisk();
  ASSERT_NE(packed.first.find("Mrs Helen Adams\r\n"), std::string::npos);
  for (bool final_line_end : {true, false}) {
    SCOPED_TRACE(final_line_end ? "with its final line end" : "without its final line end");
    SetUp();
    TakeCrsAway();
    if (!final_line_end) {
      std::string data = ReadFile("QVT/ADDRESS.LBL");
      data.pop_back();
      WriteFile("QVT/ADDRESS.LBL", data);
    }
    Run({"c\r", "y\r", "y\r", "q\r"});
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Said(11));
    EXPECT_EQ(OnDisk(), packed);
  }
}

// A disk filled to its last byte refuses the repaired pair: the old one stands and no file of
// the rewrite is left; once there is room, the repair goes through.
TEST_F(LineEnds, ARepairTheDiskRefusesLeavesTheFileAsItWas) {
  qvttest::SmallDisk disk;
  QVT_MOUNT_SMALL_DISK_OR_SKIP(disk, Host("QVT"));
  WriteProgramFiles();  // the program directory again, on the small disk
  TakeCrsAway();
  const Pair changed = OnDisk();
  disk.Fill();
  Run({"l\r", "y\r", "q\r"});
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Said(14));
  EXPECT_EQ(OnDisk(), changed);
  for (const char* leftover : {"ADDRESS.$LB", "ADDRESS.$IX", "$-KURO-$.$IX"})
    EXPECT_FALSE(std::filesystem::exists(Host("QVT") / leftover)) << leftover;
  disk.Free();
  Run({"l\r", "y\r", "r\r", "q\r"});
  EXPECT_EQ(OnDisk(), shipped);
}

// Killed at each step of the repair, the file is the changed pair or the repaired one once it
// is next opened, with nothing of the repair left beside it.
TEST_F(LineEnds, ARepairKilledAtAnyStepLeavesOnePair) {
  const Pair original = {
      ".LAB1143607020202010011210201ENG\r\n.@A0236000000\r\nAnn\r\nYork\r\n"
      ".@A0136000000\r\nBob\r\n",
      ".LAB114002000000000000\r\n\"ANN\", 50 \r\n\"BOB\",-76 \r\n"};
  shipped = original;
  WriteProgramFiles();
  TakeCrsAway();
  const Pair changed = OnDisk();
  qvt::StartUp();  // the language file, and C:\QVT\ADDRESS selected
  const std::filesystem::path copy = qvttest::CopyDriveFor(drive_c);
  auto repair = [this] {
    script->Type("y\r");
    std::string name = "C:\\QVT\\ADDRESS";
    ASSERT_EQ(qvt::CheckLabelFile(name, qvt::kOpenLabelFile), 0);
    ASSERT_EQ(qvt::HoldLabelFile(), 0);
    ASSERT_TRUE(qvt::LoadIndex());
    ASSERT_FALSE(qvt::IndexFindsItsRecords());
    ASSERT_TRUE(qvt::RestoreLineEnds());
  };
  auto left = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(copy / "QVT"))
      if (entry.path().filename().string().starts_with("ADDRESS") ||
          entry.path().filename().string().starts_with("$"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  auto read = [&](const char* name) {
    std::ifstream in(copy / "QVT" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  int kills = 0;
  for (int n = 1; qvttest::KilledAtStep('C', drive_c, copy, n, repair); ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    ++kills;
    std::string name = "D:\\QVT\\ADDRESS";
    EXPECT_EQ(qvt::CheckLabelFile(name, qvt::kOpenLabelFile), 0);
    const Pair pair = {read("ADDRESS.LBL"), read("ADDRESS.IDX")};
    EXPECT_TRUE(pair == changed || pair == original);
    EXPECT_EQ(left(), (std::vector<std::string>{"ADDRESS.IDX", "ADDRESS.LBL"}));
  }
  EXPECT_GT(kills, 8) << "the data file's 7 lines, its commit, the renames";
  EXPECT_EQ(Pair(read("ADDRESS.LBL"), read("ADDRESS.IDX")), original);
  std::filesystem::remove_all(copy);
}

// A file that this program may only show is not repaired, nor asked about: it stays damaged.
TEST_F(LineEnds, AFileThatMayOnlyBeShownIsNotRepaired) {
  TakeCrsAway();
  const Pair changed = OnDisk();
  for (const char* name : {"QVT/ADDRESS.LBL", "QVT/ADDRESS.IDX"})
    std::filesystem::permissions(Host(name), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  Run({"l\r", "q\r"});
  EXPECT_FALSE(asked);
  EXPECT_TRUE(Said(12));
  EXPECT_EQ(OnDisk(), changed);
}

// The editor changed more than the line ends: a line of the first label grew, so the index
// finds its records neither as the file is nor in its CR LF form. Labels says the file is
// damaged instead of showing blank labels, and Compact refuses before it writes anything.
TEST_F(LineEnds, AFileItsIndexCannotFindIsRefusedAsDamaged) {
  TakeCrsAway();
  std::string data = ReadFile("QVT/ADDRESS.LBL");
  const size_t at = data.find("Mrs Helen Adams");
  ASSERT_NE(at, std::string::npos);
  data.insert(at + 15, "-Smith");
  WriteFile("QVT/ADDRESS.LBL", data);
  const Pair damaged = OnDisk();
  for (const auto& keys : {std::vector<const char*>{"l\r", "q\r"}, {"c\r", "y\r", "q\r"}}) {
    SCOPED_TRACE(keys.front());
    SetUp();
    WriteFile("QVT/ADDRESS.LBL", damaged.first);
    WriteFile("QVT/ADDRESS.IDX", damaged.second);
    for (const char* group : keys) script->Pause(1).Type(group);
    Run({});
    EXPECT_FALSE(asked);
    EXPECT_TRUE(Said(12));
    EXPECT_FALSE(Said(11));
    EXPECT_EQ(OnDisk(), damaged);
  }
  for (const char* leftover : {"ADDRESS.$LB", "ADDRESS.$IX", "$-KURO-$.$IX"})
    EXPECT_FALSE(std::filesystem::exists(Host("QVT") / leftover)) << leftover;
}

}  // namespace
