// The jobs the print tests check QVT sends, read by the preview: the text dump shows their
// columns, copies, margins and page breaks as the printer would put them on paper.
#include <gtest/gtest.h>

#include <string>

#include "preview/reader.h"
#include "preview/textdump.h"
#include "tests/print_goldens.h"

namespace {

namespace g = print_goldens;

std::string Dump(const std::string& job) {
  const preview::Document doc = preview::ReadJob(job, preview::TellCommandSet(job));
  EXPECT_EQ(doc.unknown, 0);
  EXPECT_EQ(doc.error, "");
  return preview::TextDump(doc);
}

const std::string kFanfold = "--- page 1 of 1: Epson, fanfold 8.5 x 11 in ---\n";
const std::string kLetter = "--- page 1 of 1: LaserJet, letter 8.5 x 11 in portrait ---\n";
const std::string kTopMargin = "\n\n\n";  // half an inch at six lines an inch

// Epson: the margin of 5, the tab stops 12 columns apart, one line skipped after each row.
TEST(PrintGoldens, EpsonRowsStandInTheirColumnsWithTheGapSkipped) {
  const struct {
    const char* name;
    std::string job, dump;
  } cases[] = {
      {"current record, copies 3, two across", g::kCurrentRecordThreeCopiesTwoAcross,
       kFanfold + "     Ann Lee     Ann Lee\n"
                  "     1 Elm St    1 Elm St\n"
                  "\n"
                  "     Ann Lee\n"
                  "     1 Elm St\n"},
      {"marked 2, 5, 9, copies 2, four across", g::kMarkedTwoFiveNineTwoCopiesFourAcross,
       kFanfold + "     R2          R2          R5          R5\n"
                  "     x           x           x           x\n"
                  "\n"
                  "     R9          R9\n"
                  "     x           x\n"},
      {"no column gap: labels padded to width 10", g::kEpsonNoColumnGap,
       kFanfold + "Ann Lee   Ann Lee   Ann Lee\n"},
      {"national characters", g::kEpsonSetup + "G" + g::kGermanSmallU + "n " + g::kPoundAndDanishO,
       kFanfold + "     Gün £Ø\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Dump(c.job), c.dump) << c.name;
}

TEST(PrintGoldens, LaserJetSevenLabelsFourAcrossFitOnePage) {
  const std::string blank4 = "\n\n\n\n";
  EXPECT_EQ(Dump(g::kLaserJetSevenLabelsFourAcross),
            kLetter + kTopMargin + "     Ann         Ann         Ann         Ann\n" + blank4 +
                "     6           6           6           6\n\n\n" +
                "     Ann         Ann         Ann\n" + blank4 + "     6           6           6\n");
}

// Text length 64 of rows of 8 lines: eight rows to a page, 13 pages for 100 labels, and the
// form feed at the end makes no empty page.
TEST(PrintGoldens, LaserJetHundredLabelsBreakPagesAfterEightRows) {
  std::string expected;
  for (int page = 0; page < 13; ++page) {
    expected += "--- page " + std::to_string(page + 1) +
                " of 13: LaserJet, letter 8.5 x 11 in portrait ---\n" + kTopMargin;
    for (int row = 0; row < 8 && page * 8 + row < 100; ++row)
      expected += (row ? "\n\n\n\n\n\n\n" : "") + std::string("L") +
                  std::to_string((page * 8 + row) / 4) + "\n";
  }
  EXPECT_EQ(Dump(g::kLaserJetHundredLabels), expected);
}

TEST(PrintGoldens, LaserJetLandscapeLabelsTakeAPageEach) {
  std::string expected;
  for (int page = 1; page <= 3; ++page)
    expected += "--- page " + std::to_string(page) +
                " of 3: LaserJet, letter 11 x 8.5 in landscape ---\n" + kTopMargin + "A\n";
  EXPECT_EQ(Dump(g::kLaserJetLandscapeThreeLabels), expected);
}

// The orientation that follows "/M3" sets the top margin back to half an inch, as on the
// printer; the motion index of "/V7.5" stays.
TEST(PrintGoldens, LaserJetMarginAndMotionFromTheCommandLine) {
  EXPECT_EQ(Dump(g::kLaserJetMarginAndMotion), kLetter + "\n\n\n     Ann Lee\n");
  const preview::Document doc =
      preview::ReadJob(g::kLaserJetMarginAndMotion, preview::CommandSet::kLaserJet);
  ASSERT_EQ(doc.pages[0].runs.size(), 1u);
  EXPECT_DOUBLE_EQ(doc.pages[0].runs[0].y, 0.5);
  EXPECT_DOUBLE_EQ(doc.pages[0].runs[0].style.line, 7.5 / 48);
}

// Columns 5, 37, 69 and 101 at 10 characters an inch: the fourth would start past the edge
// of portrait paper, so the printer keeps the margin and the text runs on to the edge.
TEST(PrintGoldens, LaserJetColumnPastThePaperIsNotTaken) {
  std::string row;
  for (const std::string& prefix : g::kLaserJetColumnPrefixes) row += prefix + "Ann Lee";
  EXPECT_EQ(
      Dump(g::kLaserJetBoldUnderlinedSetup + row + g::kLaserJetLineEnd),
      kLetter + kTopMargin +
          "     Ann Lee                         Ann Lee                         Ann LeeAnn Le\n");
}

}  // namespace
