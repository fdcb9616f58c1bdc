// The block clipboard kept in QVT.SAV from one run to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvt/app/reset.h"
#include "qvt/state/clipboard.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "tests/qvt/fixture.h"

namespace {

const char* const kSave = "QVT/QVT.SAV";

class Clipboard : public qvttest::ProgramTest {};

TEST_F(Clipboard, LoadsTenLinesOfSixtyCharacters) {
  std::string text;
  // Element 0 stays an empty placeholder, so row n of the file lands at index n.
  std::vector<std::string> want = {""};
  for (int i = 1; i <= 12; ++i) {
    std::string line = "row " + std::to_string(i);
    if (i == 3) line = std::string(70, 'x');
    text += line + "\r\n";
    if (i <= 10) want.push_back(line.substr(0, 60));
  }
  WriteFile(kSave, text);
  qvt::LoadBlockClipboard();
  EXPECT_EQ(qvt::BlockRows, want);
  EXPECT_EQ(qvt::BlockFull, -1);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotScratch), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Clipboard, AnEmptyFileLeavesTheClipboardEmptyAndIsNotWrittenAgain) {
  WriteFile(kSave, "");
  qvt::LoadBlockClipboard();
  EXPECT_EQ(qvt::BlockRows, std::vector<std::string>{""});
  EXPECT_EQ(qvt::BlockFull, 0);

  // With the file gone, a save that wrote despite BlockFull being 0 would show by creating it
  // again.
  std::filesystem::remove(Host(kSave));
  qvt::SaveBlockClipboard();
  EXPECT_FALSE(std::filesystem::exists(Host(kSave)));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Clipboard, AMissingFileIsNoError) {
  qvt::LoadBlockClipboard();
  EXPECT_EQ(qvt::BlockFull, 0);
  // Unlike an empty file, a missing one leaves not even the placeholder element.
  EXPECT_TRUE(qvt::BlockRows.empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(Clipboard, SavedRowsReplaceTheFileAndLoadBack) {
  // The old content is longer than the new, so any tail left by an overwrite without truncation
  // would show.
  WriteFile(kSave, std::string(500, 'z'));
  qvt::BlockRows = {"", "first", "", "  indented, \"quoted\""};
  qvt::BlockFull = -1;
  qvt::SaveBlockClipboard();
  EXPECT_EQ(ReadFile(kSave), "first\r\n\r\n  indented, \"quoted\"\r\n");
  EXPECT_EQ(qvt::FileMode(qvt::kSlotScratch), 0);

  std::vector<std::string> saved = qvt::BlockRows;
  // Stands in for a new run: the rows can then come only from the file, which is looked up through
  // ProgramDir.
  qvt::ResetState();
  qvt::ProgramDir = "C:\\QVT\\";
  qvt::LoadBlockClipboard();
  EXPECT_EQ(qvt::BlockRows, saved);
  EXPECT_EQ(qvt::BlockFull, -1);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
