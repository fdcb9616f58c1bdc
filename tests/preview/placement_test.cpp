// The print tests' jobs put onto label sheets made here: each label of the job, in the order
// it was printed, in its own cell, inside the cell's markup margin, smaller only when it must
// be; and the jobs on the paper of the country without a sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "preview/placement.h"
#include "preview/reader.h"
#include "preview/textdump.h"
#include "tests/preview/hand_sheets.h"
#include "tests/print_goldens.h"

namespace {

namespace g = print_goldens;
using preview::Document;
using preview::Paper;
using preview::Sheet;

using hand_sheets::kA4;
using hand_sheets::kMm;
using hand_sheets::kSix;
using hand_sheets::MakeSheet;

Document Read(const std::string& job, const Paper& paper = kA4) {
  const Document doc = preview::ReadJob(job, preview::TellCommandSet(job), paper);
  EXPECT_EQ(doc.error, "");
  return doc;
}

// The cell of the sheet a run stands in (its first character's corner), or -1.
int CellOf(const Sheet& sheet, const preview::TextRun& run) {
  for (size_t c = 0; c < sheet.cells.size(); ++c) {
    const preview::LabelCell& cell = sheet.cells[c];
    if (run.x >= cell.x && run.x < cell.x + sheet.width && run.y >= cell.y &&
        run.y < cell.y + sheet.height)
      return int(c);
  }
  return -1;
}

// Every run wholly inside its cell's markup margin: its characters' cells, left to right and
// top to bottom.
void ExpectInsideTheMargins(const Document& doc, const Sheet& sheet, const std::string& name) {
  for (size_t p = 0; p < doc.pages.size(); ++p)
    for (const preview::TextRun& run : doc.pages[p].runs) {
      const int c = CellOf(sheet, run);
      ASSERT_GE(c, 0) << name << ": a run outside every cell on page " << p + 1;
      const preview::LabelCell& cell = sheet.cells[size_t(c)];
      const double right = run.x + double(run.text.size()) * run.style.advance;
      EXPECT_GE(run.x, cell.x + sheet.margin - 1e-9) << name;
      EXPECT_LE(right, cell.x + sheet.width - sheet.margin + 1e-9) << name;
      EXPECT_GE(run.y, cell.y + sheet.margin - 1e-9) << name;
      EXPECT_LE(run.y + run.style.line, cell.y + sheet.height - sheet.margin + 1e-9) << name;
    }
}

const char* const kSixHeader = "Test T6 on A4 8.27 x 11.69 in ---\n";

std::string Header(int page, int pages, const char* set) {
  return "--- page " + std::to_string(page) + " of " + std::to_string(pages) + ": " + set + ", " +
         kSixHeader;
}

// The labels of each job one to a cell in the order they were printed, a sheet's page after
// the other; the labels left empty at the end of the job's last row take no cell.
TEST(Placement, EachLabelOfTheJobTakesTheNextCellOfTheSheet) {
  const std::string ann6 = "Ann\n\n\n\n\n6\n";
  std::string seven = Header(1, 2, "LaserJet");
  for (int c = 1; c <= 6; ++c) seven += "-- cell " + std::to_string(c) + " --\n" + ann6;
  seven += Header(2, 2, "LaserJet") + "-- cell 1 --\n" + ann6;
  const struct {
    const char* name;
    std::string job, dump;
  } cases[] = {
      {"LaserJet, seven labels four across", g::kLaserJetSevenLabelsFourAcross, seven},
      {"Epson, marked 2, 5, 9, copies 2, four across", g::kMarkedTwoFiveNineTwoCopiesFourAcross,
       Header(1, 1, "Epson") + "-- cell 1 --\nR2\nx\n-- cell 2 --\nR2\nx\n-- cell 3 --\nR5\nx\n"
                               "-- cell 4 --\nR5\nx\n-- cell 5 --\nR9\nx\n-- cell 6 --\nR9\nx\n"},
      {"Epson, current record, copies 3, two across", g::kCurrentRecordThreeCopiesTwoAcross,
       Header(1, 1, "Epson") + "-- cell 1 --\nAnn Lee\n1 Elm St\n-- cell 2 --\nAnn Lee\n1 Elm St\n"
                               "-- cell 3 --\nAnn Lee\n1 Elm St\n"},
      {"Epson, no column gap, a bold mark inside", g::kEpsonNoColumnGap,
       Header(1, 1, "Epson") +
           "-- cell 1 --\nAnn Lee\n-- cell 2 --\nAnn Lee\n-- cell 3 --\nAnn Lee\n"},
  };
  for (const auto& c : cases) {
    const Document placed = preview::PlaceOnSheet(Read(c.job), kSix);
    EXPECT_EQ(preview::TextDump(placed), c.dump) << c.name;
    EXPECT_EQ(placed.outside, 0) << c.name;
    ExpectInsideTheMargins(placed, kSix, c.name);
    for (const preview::Page& page : placed.pages) {
      EXPECT_DOUBLE_EQ(page.width, 210 * kMm) << c.name;
      EXPECT_DOUBLE_EQ(page.height, 297 * kMm) << c.name;
      EXPECT_EQ(page.labels.size(), 6u) << c.name;  // the sheet's cells, empty or not
    }
  }
}

// A hundred labels on thirteen pages of the job go onto seventeen sheets of six, in order:
// four copies of L0, four of L1, ...; each label at the printer's pitch, its first line at
// the top left corner of its cell's margin.
TEST(Placement, LabelsKeepTheirOrderAcrossThePagesOfJobAndSheet) {
  const Document placed = preview::PlaceOnSheet(Read(g::kLaserJetHundredLabels), kSix);
  ASSERT_EQ(placed.pages.size(), 17u);
  ExpectInsideTheMargins(placed, kSix, "hundred labels");
  int label = 0;
  for (const preview::Page& page : placed.pages)
    for (const preview::TextRun& run : page.runs) {
      const preview::LabelCell& cell = kSix.cells[size_t(label % 6)];
      EXPECT_EQ(CellOf(kSix, run), label % 6);
      EXPECT_NEAR(run.x, cell.x + 0.1, 1e-9) << label;
      EXPECT_NEAR(run.y, cell.y + 0.1, 1e-9) << label;
      EXPECT_DOUBLE_EQ(run.style.advance, 0.1);
      EXPECT_DOUBLE_EQ(run.style.points, 12);
      const std::u32string text = U"L" + std::u32string(1, char32_t(U'0' + label / 4 % 10));
      if (label / 4 < 10) {
        EXPECT_EQ(run.text, text) << label;
      }
      ++label;
    }
  EXPECT_EQ(label, 100);
}

// A page of the job holding a single row of labels puts its labels at the top of their cells
// as the other pages do: nine labels, eight rows to a page, the ninth alone on the second.
TEST(Placement, ALabelAloneOnItsPageStandsAsTheOthers) {
  std::string job = g::Esc("E") + g::Esc("&l0O") + g::Esc("(s10.00h12.0v") + g::Esc("&l64F");
  for (int n = 1; n <= 9; ++n) {
    job += g::Esc("&a0L") + "L" + std::to_string(n) + g::Esc("9\r\n");
    for (int line = 2; line <= 6; ++line) job += g::Esc("&a0L") + g::Esc("9\r\n");
    job += "\r\n\r\n";
  }
  const Document read = Read(job + "\f");
  ASSERT_EQ(read.pages.size(), 2u);
  const Document placed = preview::PlaceOnSheet(read, kSix);
  size_t n = 0;
  for (const preview::Page& page : placed.pages)
    for (const preview::TextRun& run : page.runs) {
      EXPECT_NEAR(run.y, kSix.cells[n % 6].y + kSix.margin, 1e-9) << "L" << n + 1;
      ++n;
    }
  EXPECT_EQ(n, 9u);
}

// Labels too big for the cells are drawn smaller, all alike, the font's aspect kept, and
// still inside the margin: too tall (six lines in a cell of a third of an inch), too wide
// ("1 Elm St" in half an inch), and in a round label or one with wide rounded corners,
// inside the curve.
TEST(Placement, ALabelTooBigForItsCellIsMadeSmaller) {
  const struct {
    const char* name;
    std::string job;
    Sheet sheet;
    double scale;
  } cases[] = {
      {"too tall", g::kLaserJetSevenLabelsFourAcross,
       MakeSheet(4, 2, 1.0, 0.5, 0, 0.05, 0.5, 1.1, 1.1, 0.6), 0.4 / 1.0},
      {"too wide", g::kCurrentRecordThreeCopiesTwoAcross,
       MakeSheet(3, 1, 0.5, 1.0, 0, 0.05, 0.5, 0.5, 0.6), 0.4 / 0.8},
  };
  for (const auto& c : cases) {
    const Document job = Read(c.job);
    const Document placed = preview::PlaceOnSheet(job, c.sheet);
    ExpectInsideTheMargins(placed, c.sheet, c.name);
    const preview::TextStyle& printed = job.pages[0].runs[0].style;
    for (const preview::Page& page : placed.pages)
      for (const preview::TextRun& run : page.runs) {
        EXPECT_NEAR(run.style.advance, printed.advance * c.scale, 1e-9) << c.name;
        EXPECT_NEAR(run.style.line, printed.line * c.scale, 1e-9) << c.name;
        EXPECT_NEAR(run.style.points, printed.points * c.scale, 1e-9) << c.name;
      }
  }
}

// Nothing of a label crosses the curve of a round label or of a wide rounded corner: every
// character's cell is inside the label's edge.
TEST(Placement, TextStaysInsideRoundLabelsAndRoundedCorners) {
  Sheet round = MakeSheet(2, 2, 1.5, 1.5, 0, 0.05);
  round.shape = Sheet::Shape::kRound;
  const Sheet corners = MakeSheet(2, 2, 1.5, 1.0, 0.5, 0.02);
  for (const Sheet* sheet : {static_cast<const Sheet*>(&round), &corners}) {
    const Document placed =
        preview::PlaceOnSheet(Read(g::kCurrentRecordThreeCopiesTwoAcross), *sheet);
    ASSERT_FALSE(placed.pages[0].runs.empty());
    for (const preview::TextRun& run : placed.pages[0].runs) {
      const preview::LabelCell& cell = sheet->cells[size_t(CellOf(*sheet, run))];
      const double right = run.x + double(run.text.size()) * run.style.advance;
      for (double x : {run.x, right})
        for (double y : {run.y, run.y + run.style.line}) {
          // The corner's distance past the curve's centre, the label's middle for a round one.
          const double r = sheet == &round ? 0.75 : 0.5;
          const double cx = std::clamp(x, cell.x + r, cell.x + sheet->width - r);
          const double cy = std::clamp(y, cell.y + r, cell.y + sheet->height - r);
          EXPECT_LE(std::hypot(x - cx, y - cy), r + 1e-9)
              << (sheet == &round ? "round" : "corners");
        }
    }
    EXPECT_EQ(placed.pages[0].labels[0].shape, sheet == &round
                                                   ? preview::LabelOutline::Shape::kEllipse
                                                   : preview::LabelOutline::Shape::kRectangle);
  }
}

// Text the job prints outside its labels (a line after the last row of columns) is left out
// and counted; a job that tells of no labels at all leaves a blank sheet.
TEST(Placement, TextOutsideTheLabelsIsLeftOutAndCounted) {
  const Document placed =
      preview::PlaceOnSheet(Read(g::kLaserJetSevenLabelsFourAcross + "Labels of May\r\n"), kSix);
  EXPECT_EQ(placed.outside, 11);
  EXPECT_EQ(placed.pages.size(), 2u);
  const Document plain = preview::PlaceOnSheet(Read("Ann Lee\r\n"), kSix);
  EXPECT_EQ(plain.outside, 6);
  ASSERT_EQ(plain.pages.size(), 1u);
  EXPECT_TRUE(plain.pages[0].runs.empty());
}

// Without a sheet the job is on the paper given: a LaserJet page of A4, upright or turned, and
// Epson forms on A4 pages of 70 lines, as many whole forms as fit (23 of three lines, against
// 22 on 11 inch sheets).
TEST(Placement, WithoutASheetTheJobIsOnThePaperGiven) {
  const Document upright = Read(g::kLaserJetSevenLabelsFourAcross);
  EXPECT_EQ(upright.pages[0].paper, "A4 8.27 x 11.69 in portrait");
  EXPECT_DOUBLE_EQ(upright.pages[0].width, 210 * kMm);
  const Document turned = Read(g::kLaserJetLandscapeThreeLabels);
  EXPECT_EQ(turned.pages[0].paper, "A4 11.69 x 8.27 in landscape");
  EXPECT_DOUBLE_EQ(turned.pages[0].width, 297 * kMm);

  std::string rows = g::kEpsonSetup;
  for (int row = 1; row <= 30; ++row) rows += "R" + std::to_string(row) + "\r\nx\r\n";
  const struct {
    const char* name;
    Document doc;
    const char* paper;
    int first_rows;
  } cases[] = {
      {"A4", Read(rows), "A4 8.27 x 11.69 in", 23},
      {"fanfold", preview::ReadJob(rows, preview::CommandSet::kEpson), "fanfold 8.5 x 11 in", 22},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.doc.pages.size(), 2u) << c.name;
    EXPECT_EQ(c.doc.pages[0].paper, c.paper) << c.name;
    const auto &first = c.doc.pages[0].runs, second = c.doc.pages[1].runs;
    EXPECT_EQ(first[first.size() - 2].text, U"R" + std::u32string(1, U'0' + c.first_rows / 10) +
                                                std::u32string(1, U'0' + c.first_rows % 10))
        << c.name;
    EXPECT_EQ(c.doc.pages[0].labels.size(), size_t(c.first_rows)) << c.name;
    EXPECT_NEAR(second[0].y, 1.0 / 12, 1e-9) << c.name;  // half the skipped line from the top
  }
}

}  // namespace
