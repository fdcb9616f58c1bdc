// CheckLabelFile, its status-to-message tables, and the openers of the label files.
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/dos.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/state/filer.h"
#include "qvt/state/lab7file.h"

namespace {

using qvt::CheckLabelFile;
using qvt::kCreateLabelFile;
using qvt::kOpenLabelFile;

// C:\LABELS holds label files in every state: whole, without index, not label files at all,
// with a damaged index. D: has no disk; E: is write-protected.
class LabelFiles : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("LABELS/ADDR.LBL", ".LAB114\r\nrecords\r\n");
    WriteFile("LABELS/ADDR.IDX", ".LAB114\r\n3\r\n");
    WriteFile("LABELS/OLD.LBL", ".LAB108");
    WriteFile("LABELS/OLD.IDX", ".LAB\n");
    WriteFile("LABELS/NOIDX.LBL", ".LAB114\r\n");
    WriteFile("LABELS/LETTER.LBL", "Dear Sir,\r\n");
    WriteFile("LABELS/LETTER.IDX", ".LAB114\r\n");
    WriteFile("LABELS/SHORT.LBL", ".LA\r\n.LAB114\r\n");
    WriteFile("LABELS/SHORT.IDX", ".LAB114\r\n");
    WriteFile("LABELS/EMPTY.LBL", "");
    WriteFile("LABELS/EMPTY.IDX", ".LAB114\r\n");
    WriteFile("LABELS/BADIDX.LBL", ".LAB114\r\n");
    WriteFile("LABELS/BADIDX.IDX", "\r\n.LAB114\r\n");
    pc::Machine().drives['D'].host = drive_c.string() + "-d";  // never created
    std::filesystem::create_directories(drive_c.string() + "-e");
    pc::Machine().drives['E'] = {drive_c.string() + "-e", true};
  }
  void TearDown() override {
    std::filesystem::remove_all(drive_c.string() + "-e");
    ProgramTest::TearDown();
  }
};

TEST_F(LabelFiles, MessagesForEachNameAndMode) {
  struct Case {
    const char* typed;
    int16_t mode;
    int16_t message;
    const char* label_dir;
    const char* label_name;
  };
  const std::vector<Case> cases = {
      {"C:\\LABELS\\ADDR", kOpenLabelFile, 0, "C:\\LABELS\\", "ADDR"},
      {"c:\\labels\\addr.txt", kOpenLabelFile, 0, "C:\\LABELS\\", "ADDR"},
      {"\\labels\\old", kOpenLabelFile, 0, "C:\\LABELS\\", "OLD"},
      {"C:\\LABELS\\ADDR", kCreateLabelFile, 18, "C:\\LABELS\\", "ADDR"},
      {"C:\\LABELS\\NOIDX", kCreateLabelFile, 18, "C:\\LABELS\\", "NOIDX"},
      {"C:\\LABELS\\NOIDX", kOpenLabelFile, 29, "C:\\LABELS\\", "NOIDX"},
      {"C:\\LABELS\\NEW", kCreateLabelFile, 29, "C:\\LABELS\\", "NEW"},
      {"C:\\LABELS\\NEW", kOpenLabelFile, 29, "C:\\LABELS\\", "NEW"},
      {"C:\\LABELS\\LETTER", kOpenLabelFile, 19, "C:\\LABELS\\", "LETTER"},
      {"C:\\LABELS\\SHORT", kOpenLabelFile, 19, "C:\\LABELS\\", "SHORT"},
      {"C:\\LABELS\\EMPTY", kOpenLabelFile, 19, "C:\\LABELS\\", "EMPTY"},
      {"C:\\LABELS\\BADIDX", kOpenLabelFile, 12, "C:\\LABELS\\", "BADIDX"},
      // Faults of the name itself, through the label file table. LabelDir and LabelName get
      // what QUALIFYP had collected when it stopped.
      {"C:\\LABELS\\TOOLONGNAME", kOpenLabelFile, 17, "C\\LABELS\\", ""},
      {"QQ:ADDR", kOpenLabelFile, 20, "QQ", "ADDR"},
      {"Q:ADDR", kOpenLabelFile, 20, "Q:", "ADDR"},
      {"D:ADDR", kCreateLabelFile, 15, "D:", "ADDR"},
      {"C:\\NODIR\\ADDR", kCreateLabelFile, 47, "C:\\NODIR\\", "ADDR"},
      {"C:\\LABELS\\AD?R", kOpenLabelFile, 48, "C\\LABELS\\", ""},
      {"C:\\LABELS\\", kOpenLabelFile, 41, "C:\\LABELS\\", "*"},
      {"C:\\LABELS\\MISSING", kOpenLabelFile, 29, "C:\\LABELS\\", "MISSING"},
      {"E:ADDR", kCreateLabelFile, 39, "E:", "ADDR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " mode " + std::to_string(c.mode));
    std::string typed = c.typed;
    EXPECT_EQ(CheckLabelFile(typed, c.mode), c.message);
    EXPECT_EQ(qvt::LabelDir, c.label_dir);
    EXPECT_EQ(qvt::LabelName, c.label_name);
    EXPECT_EQ(qvt::FileMode(qvt::kSlotData), 0);
    EXPECT_EQ(qvt::FileMode(qvt::kSlotIndex), 0);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(LabelFiles, DropsTheTypedExtension) {
  std::string typed = "C:\\LABELS\\ADDR.TXT";
  EXPECT_EQ(CheckLabelFile(typed, kOpenLabelFile), 0);
  EXPECT_EQ(typed, "C:\\LABELS\\ADDR");
  EXPECT_EQ(qvt::LabelName, "ADDR");
  typed = "addr.lbl.bak";  // only the last extension goes
  CheckLabelFile(typed, kOpenLabelFile);
  EXPECT_EQ(typed, "addr.lbl");
}

// A slot still open on the previous label file must not answer for the new one.
TEST_F(LabelFiles, ReadsTheNamedFileWhateverTheSlotsHeld) {
  qvt::FileOpen(qvt::kSlotData, qvt::kModeRead, "C:\\LABELS\\LETTER.LBL", 4096);
  qvt::FileOpen(qvt::kSlotIndex, qvt::kModeRead, "C:\\LABELS\\BADIDX.IDX", 4096);
  std::string typed = "C:\\LABELS\\ADDR";
  EXPECT_EQ(CheckLabelFile(typed, kOpenLabelFile), 0);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotData), 0);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotIndex), 0);
}

TEST(StatusMessages, TablesForLabelAndImportFiles) {
  const std::vector<int16_t> label = {16, 17, 20, 15, 40, 47, 48, 41, 29, 39, 16};
  const std::vector<int16_t> import = {16, 17, 20, 15, 40, 47, 48, 41, 45, 39, 16};
  for (int16_t status = 0; status <= 10; ++status) {
    SCOPED_TRACE(status);
    EXPECT_EQ(qvt::StatusMessage(qvt::kLabelFileMessages, status), label[size_t(status)]);
    EXPECT_EQ(qvt::ImportFileMessage(status), import[size_t(status)]);
  }
  EXPECT_EQ(qvt::ImportFileMessage(-1), 16);
  EXPECT_EQ(qvt::StatusMessage("17", 2), 16);  // a short table has no pair for status 2
}

std::string NextLine(int16_t slot) {
  std::string line;
  pc::dos::ReadLine(qvt::SlotHandle(slot), line);
  return line;
}

// An opener for a slot that is open in the same mode keeps the file it has, even when the
// selected label file has changed; another mode opens the file named now.
TEST_F(LabelFiles, OpenersKeepASlotOpenInTheSameMode) {
  qvt::LabelDir = "C:\\LABELS\\";
  qvt::LabelName = "ADDR";
  qvt::OpenDataRead();
  EXPECT_EQ(qvt::FileMode(qvt::kSlotData), qvt::kModeRead);
  EXPECT_EQ(NextLine(qvt::kSlotData), ".LAB114");
  qvt::LabelName = "LETTER";
  qvt::OpenDataRead();
  EXPECT_EQ(NextLine(qvt::kSlotData), "records");

  qvt::OpenDataAppend();
  EXPECT_EQ(qvt::FileMode(qvt::kSlotData), qvt::kModeAppend);
  ASSERT_TRUE(pc::dos::Write(qvt::SlotHandle(qvt::kSlotData), "more\r\n", 6));
  qvt::FileClose(qvt::kSlotData);
  EXPECT_EQ(ReadFile("LABELS/LETTER.LBL"), "Dear Sir,\r\nmore\r\n");

  qvt::OpenDataBytes();
  EXPECT_EQ(qvt::FileMode(qvt::kSlotData), qvt::kModeBytes);
  qvt::OpenIndexRead();
  EXPECT_EQ(NextLine(qvt::kSlotIndex), ".LAB114");
  qvt::OpenIndexWrite();
  EXPECT_EQ(qvt::FileMode(qvt::kSlotIndex), qvt::kModeWrite);
  qvt::CloseAllSlots();
  EXPECT_EQ(ReadFile("LABELS/LETTER.IDX"), "");

  qvt::OpenScratchWrite();
  EXPECT_EQ(qvt::FileMode(qvt::kSlotScratch), qvt::kModeWrite);
  EXPECT_TRUE(std::filesystem::exists(Host("LABELS/$-KURO-$.$$$")));
  EXPECT_TRUE(errors.empty());
}

// Random byte access would create the configuration file; a missing one stays missing.
TEST_F(LabelFiles, ConfigFileOnlyWhenItExists) {
  EXPECT_EQ(qvt::OpenConfigFile(), -1);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
  EXPECT_FALSE(std::filesystem::exists(Host("QVT/QVT.CFG")));
  WriteFile("QVT/QVT.CFG", "settings");
  EXPECT_EQ(qvt::OpenConfigFile(), 0);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), qvt::kModeBytes);
}

}  // namespace
