// The drawing: PDF documents read back with the PDF tools, PNG images read back with cairo.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "preview/draw.h"
#include "preview/placement.h"
#include "preview/reader.h"
#include "tests/pdf_tools.h"
#include "tests/preview/hand_sheets.h"
#include "tests/print_goldens.h"

namespace {

namespace g = print_goldens;
namespace fs = std::filesystem;

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qvtpreview-draw-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static void TearDownTestSuite() { preview::ReleaseFonts(); }

  // The job read with the command set it tells and drawn; false when either fails.
  static bool JobToPdf(const std::string& job, std::string& pdf) {
    const preview::Document doc = preview::ReadJob(job, preview::TellCommandSet(job));
    return doc.error.empty() && preview::DrawPdf(doc, pdf);
  }
  std::string SavePdf(const std::string& pdf) {
    const std::string path = (dir / "job.pdf").string();
    std::ofstream(path, std::ios::binary) << pdf;
    return path;
  }
  fs::path dir;
};

TEST_F(Drawing, APdfHasAPageForEachPageOfTheJob) {
  const struct {
    const char* name;
    std::string job;
    const char* pages;
    const char* size;
  } cases[] = {
      {"Epson, one fanfold sheet", g::kCurrentRecordThreeCopiesTwoAcross, "1", "612 x 792"},
      {"LaserJet, 13 letter pages", g::kLaserJetHundredLabels, "13", "612 x 792"},
      {"LaserJet landscape", g::kLaserJetLandscapeThreeLabels, "3", "792 x 612"},
  };
  for (const auto& c : cases) {
    std::string pdf;
    ASSERT_TRUE(JobToPdf(c.job, pdf)) << c.name;
    const std::string path = SavePdf(pdf);
    EXPECT_EQ(pdf_tools::Pages(path), std::string(c.pages) + "\n") << c.name;
    EXPECT_NE(pdf_tools::Output("pdfinfo '" + path + "'").find(c.size), std::string::npos)
        << c.name;
  }
}

// The text is real text in the document: the PDF tools find every label's lines.
TEST_F(Drawing, ThePdfTextIsTheLabels) {
  std::string pdf;
  ASSERT_TRUE(JobToPdf(
      g::kEpsonSetup + "G" + g::kGermanSmallU + "nther\r\n" + "Ann Lee\tAnn Lee\r\n", pdf));
  const std::string text = pdf_tools::Text(SavePdf(pdf));
  EXPECT_NE(text.find("Günther"), std::string::npos) << text;
  EXPECT_NE(text.find("Ann Lee"), std::string::npos) << text;
}

TEST_F(Drawing, AJobPastThePageLimitGivesNoPdf) {
  std::string pdf;
  EXPECT_FALSE(JobToPdf("a" + std::string(preview::kMaxPages + 1, '\f') + "b", pdf));
}

// A PNG at 150 dots an inch: 8-bit grey, the size of the sheet, ink where the text stands,
// faint outlines where the labels are, white elsewhere.
TEST_F(Drawing, APngShowsTheTextAndTheLabelsOnAWhiteSheet) {
  const preview::Document doc =
      preview::ReadJob(g::kCurrentRecordThreeCopiesTwoAcross, preview::CommandSet::kEpson);
  std::string png;
  ASSERT_TRUE(preview::DrawPng(doc.pages[0], 150, png));
  // The header's bit depth and colour type (0: grey), after the signature and IHDR's size,
  // name, width and height.
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(int(png[24]), 8);
  EXPECT_EQ(int(png[25]), 0);
  const std::string path = (dir / "page.png").string();
  std::ofstream(path, std::ios::binary) << png;
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 1275);
  EXPECT_EQ(cairo_image_surface_get_height(image), 1650);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // The darkest pixel of an area in inches: 0 black, 255 white.
  auto darkest = [&](double x0, double y0, double x1, double y1) {
    int least = 255;
    for (int y = int(y0 * 150); y < int(y1 * 150); ++y)
      for (int x = int(x0 * 150); x < int(x1 * 150); ++x)
        least = std::min<int>(least, data[y * stride + x * 4 + 1]);
    return least;
  };
  // "Ann Lee" of the first label: from 0.75 inch across, the first line below the half gap.
  EXPECT_LT(darkest(0.75, 1.0 / 12, 1.45, 0.25), 64);
  // Right of the text ("1 Elm St" ends at 1.55 inch) and inside the outline: nothing.
  EXPECT_EQ(darkest(1.6, 0.1, 1.8, 0.4), 255);
  // The outline of the first label, faint: its left edge.
  const int edge = darkest(0.68, 0.1, 0.71, 0.4);
  EXPECT_GT(edge, 128);
  EXPECT_LT(edge, 255);
  // Below the last row of the job, the sheet's labels are empty.
  EXPECT_EQ(darkest(0.75, 1.2, 1.45, 1.4), 255);
  cairo_surface_destroy(image);
}

// A job put onto a sheet: a PDF page of the sheet's paper, and each label's words inside
// its own cell, within the markup margin across and the cell's edges up and down.
TEST_F(Drawing, OnASheetEachLabelIsDrawnInItsCell) {
  const preview::Sheet& sheet = hand_sheets::kSix;
  const preview::Document doc =
      preview::PlaceOnSheet(preview::ReadJob(g::kMarkedTwoFiveNineTwoCopiesFourAcross,
                                             preview::CommandSet::kEpson, hand_sheets::kA4),
                            sheet);
  std::string pdf;
  ASSERT_TRUE(preview::DrawPdf(doc, pdf));
  const std::string path = SavePdf(pdf);
  EXPECT_NE(pdf_tools::Output("pdfinfo '" + path + "'").find("595.276 x 841.89"),
            std::string::npos);
  std::vector<std::pair<int, std::string>> cells;
  for (const pdf_tools::Word& w : pdf_tools::Words(path)) {
    int found = -1;
    for (size_t c = 0; c < sheet.cells.size(); ++c) {
      const preview::LabelCell& cell = sheet.cells[c];
      if (w.x0 / 72 >= cell.x + sheet.margin - 0.01 &&
          w.x1 / 72 <= cell.x + sheet.width - sheet.margin + 0.01 && w.y0 / 72 >= cell.y &&
          w.y1 / 72 <= cell.y + sheet.height)
        found = int(c);
    }
    EXPECT_GE(found, 0) << w.text << " at " << w.x0 << ", " << w.y0;
    if (w.text != "x") cells.push_back({found, w.text});
  }
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(cells, (std::vector<std::pair<int, std::string>>{
                       {0, "R2"}, {1, "R2"}, {2, "R5"}, {3, "R5"}, {4, "R9"}, {5, "R9"}}));
}

// A sheet's cells are outlined faintly on their own edges, empty ones too, a rectangle with
// its rounded corners or a round label's circle; nothing outside them.
TEST_F(Drawing, ASheetsCellsAreOutlinedInTheirShape) {
  preview::Sheet round = hand_sheets::MakeSheet(2, 3, 1.5, 1.5, 0, 0.05);
  round.shape = preview::Sheet::Shape::kRound;
  for (const preview::Sheet* sheet :
       {&hand_sheets::kSix, static_cast<const preview::Sheet*>(&round)}) {
    const bool circle = sheet == &round;
    const preview::Document doc = preview::PlaceOnSheet(
        preview::ReadJob(g::kCurrentRecordThreeCopiesTwoAcross, preview::CommandSet::kEpson),
        *sheet);
    std::string pdf;
    ASSERT_TRUE(preview::DrawPdf(doc, pdf));
    const pdf_tools::Raster page = pdf_tools::Rasterise(SavePdf(pdf), 1, 100);
    ASSERT_GT(page.width, 0);
    for (const preview::LabelCell& cell : sheet->cells) {  // three with a label, three empty
      const double middle = cell.y + sheet->height / 2;
      const int edge = page.Darkest(cell.x - 0.005, middle - 0.05, cell.x + 0.015, middle + 0.05);
      EXPECT_GT(edge, 128) << (circle ? "round" : "rectangle");
      EXPECT_LT(edge, 250) << (circle ? "round" : "rectangle");
      EXPECT_EQ(page.Darkest(cell.x - 0.06, middle - 0.05, cell.x - 0.02, middle + 0.05), 255);
      // The corner of the cell's box is cut off by the curve.
      EXPECT_EQ(page.Darkest(cell.x, cell.y, cell.x + 0.02, cell.y + 0.02), 255);
    }
  }
}

}  // namespace
