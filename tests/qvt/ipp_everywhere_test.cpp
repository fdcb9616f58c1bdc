// Printing as an office of today does: LPT1 on a CUPS queue made with "-m everywhere" for an
// IPP Everywhere printer whose own paper is US Letter, the port drawing each job as a PDF. What
// the printer keeps is read back: its pages' size, where each label's text lies, and the
// pixels along the label sheet's cells.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cups_server.h"
#include "ipp_printer.h"
#include "platform/machine.h"
#include "printrun_fixture.h"
#include "qvt/state/state.h"
#include "tests/pdf_layout.h"
#include "tests/pdf_tools.h"

namespace {

namespace fs = std::filesystem;
using pdf_layout::Box;

constexpr double kA4Width = 595.276, kA4Height = 841.89;  // 210 x 297 mm

// Avery L7160 as the label-sheet database has it (its entry 7160, in points): A4, 3 across and
// 7 down, labels of 63.5 x 38.1 mm.
constexpr int kAcross = 3, kDown = 7, kCells = kAcross * kDown;
constexpr double kLeft = 21.2, kTop = 43.9, kStepX = 187.2, kStepY = 108.0;
constexpr double kLabelWidth = 181.4, kLabelHeight = 108.0;

Box Cell(int n) {  // from 0, row by row
  const double left = kLeft + (n % kAcross) * kStepX, top = kTop + (n / kAcross) * kStepY;
  return {left, top, left + kLabelWidth, top + kLabelHeight};
}

// A page of A4 with the word "Corner" an inch from its left edge, written out by hand.
void WriteA4Page(const std::string& path) {
  const std::string content = "BT /F1 12 Tf 72 770 Td (Corner) Tj ET";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::ostringstream xref;
  xref << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
  for (size_t i = 0; i < objects.size(); ++i) {
    char offset[32];
    std::snprintf(offset, sizeof offset, "%010zu 00000 n \n", pdf.size());
    xref << offset;
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t start = pdf.size();
  pdf += xref.str() + "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
  std::ofstream(path, std::ios::binary) << pdf;
}

const pdf_layout::Line* FindLine(const pdf_layout::Layout& layout, const std::string& text) {
  for (const pdf_layout::Line& line : layout.lines)
    if (line.text == text) return &line;
  return nullptr;
}

bool NearlyA4(const pdf_layout::Size& page) {
  return std::fabs(page.width - kA4Width) < 1 && std::fabs(page.height - kA4Height) < 1;
}

class IppEverywhere : public qvttest::PrintRunTest {
 protected:
  void SetUp() override {
    if (!qvttest::CupsServer::Available()) GTEST_SKIP() << "needs cupsd (Debian cups) and root";
    if (!qvttest::IppPrinter::Available())
      GTEST_SKIP() << "needs ippeveprinter (Debian cups-ipp-utils) and dbus-daemon";
    PrintRunTest::SetUp();
    // Short folders of this process: the bus and the server listen on sockets there.
    const std::string own = testing::TempDir() + std::to_string(getpid());
    printer = std::make_unique<qvttest::IppPrinter>(own + "-ipp");
    ASSERT_TRUE(printer->Start()) << "ippeveprinter did not come up: " << printer->Log();
    server = std::make_unique<qvttest::CupsServer>(own + "-cups");
    ASSERT_TRUE(server->Start()) << "cupsd did not come up";
    ASSERT_TRUE(server->AddEverywhereQueue("OFFICE", printer->Uri()));
  }
  void TearDown() override {
    server.reset();
    printer.reset();
    PrintRunTest::TearDown();
  }

  // LPT1 as the profile's lines make it.
  void UseProfile(const std::string& lines) {
    const std::string path = drive_c.string() + "-machine.ini";
    std::ofstream(path) << lines;
    pc::Machine().lpt[0] = pc::LoadProfileFile(path, drive_c.string()).lpt[0];
    fs::remove(path);
    pc::printer::Reset();
  }

  // The one document the printer received for the job the program has just ended.
  std::string Received() {
    const std::vector<fs::path> documents = printer->Documents(1);
    EXPECT_EQ(documents.size(), 1u);
    return documents.empty() ? "" : documents.back().string();
  }

  std::unique_ptr<qvttest::IppPrinter> printer;
  std::unique_ptr<qvttest::CupsServer> server;
};

// What the route does to a page of A4 that the printer's own Letter does not fit: with the
// job's paper and no scaling it reaches the printer as it was drawn; without them CUPS fits
// it onto Letter, and what was drawn an inch from the edge is no longer there.
TEST_F(IppEverywhere, AnA4PageArrivesAsDrawnOnlyWithItsMediaAndNoScaling) {
  ASSERT_EQ(printer->DefaultMedia(), "na_letter_8.5x11in");
  const std::string page = drive_c.string() + "-a4.pdf";
  WriteA4Page(page);
  const pdf_layout::Layout drawn = pdf_layout::Read(page);
  ASSERT_EQ(drawn.lines.size(), 1u);
  const Box corner = drawn.lines[0].box;

  cups_option_t* options = nullptr;
  int count = cupsAddOption("media", "iso_a4_210x297mm", 0, &options);
  count = cupsAddOption("print-scaling", "none", count, &options);
  ASSERT_GT(cupsPrintFile("OFFICE", page.c_str(), "as drawn", count, options), 0);
  cupsFreeOptions(count, options);
  ASSERT_GT(cupsPrintFile("OFFICE", page.c_str(), "fitted", 0, nullptr), 0);

  const std::vector<fs::path> documents = printer->Documents(2);
  ASSERT_EQ(documents.size(), 2u);
  const pdf_layout::Layout as_drawn = pdf_layout::Read(documents[0]);
  ASSERT_EQ(as_drawn.pages.size(), 1u);
  EXPECT_TRUE(NearlyA4(as_drawn.pages[0]))
      << as_drawn.pages[0].width << " x " << as_drawn.pages[0].height;
  ASSERT_EQ(as_drawn.lines.size(), 1u);
  EXPECT_NEAR(as_drawn.lines[0].box.left, corner.left, 0.5);
  EXPECT_NEAR(as_drawn.lines[0].box.top, corner.top, 0.5);

  const pdf_layout::Layout fitted = pdf_layout::Read(documents[1]);
  ASSERT_EQ(fitted.pages.size(), 1u);
  EXPECT_NEAR(fitted.pages[0].width, 612, 0.5);  // US Letter, 8.5 x 11 in
  EXPECT_NEAR(fitted.pages[0].height, 792, 0.5);
  ASSERT_EQ(fitted.lines.size(), 1u);
  EXPECT_GT(std::fabs(fitted.lines[0].box.left - corner.left), 10);
  fs::remove(page);
}

// Why the route cannot draw onto a label sheet yet, if it cannot: the preview program must
// draw with --sheet and the profile take lpt1.sheet.
std::string SheetsMissing(const std::string& scratch) {
  if (std::system("'" TEST_BINARY_DIR "/preview/qvtpreview' --no-outlines --sheet 'Avery L7160' "
                  "--pdf /dev/null /dev/null 2>/dev/null") != 0)
    return "qvtpreview cannot draw onto a label sheet (no --no-outlines and --sheet for --pdf)";
  std::ofstream(scratch) << "lpt1 = cups:OFFICE\nlpt1.render = pdf\nlpt1.sheet = Avery L7160\n";
  std::string missing;
  try {
    pc::LoadProfileFile(scratch, "");
  } catch (const pc::ProfileError& e) {
    missing = std::string("the profile takes no label sheet: ") + e.what();
  }
  fs::remove(scratch);
  return missing;
}

// 24 marked labels of three lines, one across: the sheet's 21 cells, then three on a second
// sheet.
TEST_F(IppEverywhere, MarkedLabelsReachTheSheetEachInItsCellWithoutOutlines) {
  if (const std::string missing = SheetsMissing(drive_c.string() + "-sheet.ini"); !missing.empty())
    GTEST_SKIP() << missing;
  UseProfile("lpt1 = cups:OFFICE\nlpt1.render = pdf\nlpt1.sheet = Avery L7160\n");
  constexpr int kLabels = 24;
  std::vector<qvttest::Record> records;
  for (int n = 1; n <= kLabels; ++n) {
    const std::string number = std::to_string(n);
    records.push_back({"K" + std::string(2 - number.size(), '0') + number,
                       {"Customer " + number, number + " High Street", "Town " + number}});
  }
  UseLayout({"20", "03", "00", "02", "00", "01", "00", "1"});
  OpenFile(records);
  for (int16_t n = 1; n <= kLabels; ++n) Mark({n});
  Answer("m");
  EXPECT_TRUE(Print());
  EXPECT_EQ(qvt::MsgNum, 0);
  pc::printer::EndIdleJobs(true);

  const std::string pdf = Received();
  ASSERT_FALSE(pdf.empty());
  const pdf_layout::Layout layout = pdf_layout::Read(pdf);
  ASSERT_EQ(layout.pages.size(), 2u);
  for (const pdf_layout::Size& page : layout.pages)
    EXPECT_TRUE(NearlyA4(page)) << page.width << " x " << page.height;
  for (int n = 1; n <= kLabels; ++n) {
    const std::string first = "Customer " + std::to_string(n);
    const pdf_layout::Line* line = FindLine(layout, first);
    ASSERT_NE(line, nullptr) << first;
    const Box cell = Cell((n - 1) % kCells);
    EXPECT_EQ(line->page, (n - 1) / kCells + 1) << first;
    EXPECT_TRUE(line->box.Inside(cell))
        << first << " at " << line->box.left << "," << line->box.top << " - " << line->box.right
        << "," << line->box.bottom << ", its cell " << cell.left << "," << cell.top << " - "
        << cell.right << "," << cell.bottom;
  }

  // Every cell's edge, and half a point either side of it, is white paper on both sheets.
  for (int page = 1; page <= 2; ++page) {
    const pdf_layout::Raster raster = pdf_layout::Draw(pdf, page, 144, drive_c.string() + "-page");
    ASSERT_GT(raster.width, 0) << "pdftoppm drew no page " << page;
    for (int n = 0; n < kCells; ++n) {
      const Box c = Cell(n);
      int stroked = 0;
      for (double across : {-0.5, 0.0, 0.5}) {
        for (double x = c.left; x <= c.right; x += 0.5)
          stroked += (raster.At(x, c.top + across) < 255) + (raster.At(x, c.bottom + across) < 255);
        for (double y = c.top; y <= c.bottom; y += 0.5)
          stroked += (raster.At(c.left + across, y) < 255) + (raster.At(c.right + across, y) < 255);
      }
      EXPECT_EQ(stroked, 0) << "page " << page << ", cell " << n + 1;
    }
  }
}

// Without a sheet a LaserJet job is drawn on the system's paper as PAPERSIZE names it, before
// /etc/papersize (whichever that says here), and the printer gets it on that paper.
TEST_F(IppEverywhere, ALaserJetJobWithoutASheetIsOnThePaperOfPapersize) {
  if (const std::string missing = SheetsMissing(drive_c.string() + "-sheet.ini"); !missing.empty())
    GTEST_SKIP() << missing;
  const struct Papersize {
    ~Papersize() { ::unsetenv("PAPERSIZE"); }
  } restore;
  const struct {
    const char* papersize;
    pdf_layout::Size page;
  } cases[] = {{"a4", {kA4Width, kA4Height}}, {"letter", {612, 792}}};
  qvt::PrinterType = 1;
  OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
  size_t jobs = 0;
  for (const auto& c : cases) {
    ::setenv("PAPERSIZE", c.papersize, 1);
    UseProfile("lpt1 = cups:OFFICE\nlpt1.render = pdf\n");  // the port starts again
    Answer("c", {"", "3"});
    EXPECT_TRUE(Print());
    EXPECT_EQ(qvt::MsgNum, 0);
    pc::printer::EndIdleJobs(true);

    const std::vector<fs::path> documents = printer->Documents(++jobs);
    ASSERT_EQ(documents.size(), jobs) << c.papersize;
    const pdf_layout::Layout layout = pdf_layout::Read(documents.back());
    ASSERT_EQ(layout.pages.size(), 1u) << c.papersize;
    EXPECT_NEAR(layout.pages[0].width, c.page.width, 1) << c.papersize;
    EXPECT_NEAR(layout.pages[0].height, c.page.height, 1) << c.papersize;
    int names = 0;
    for (const pdf_layout::Line& line : layout.lines) names += line.text == "Ann Lee";
    EXPECT_EQ(names, 3) << c.papersize;
  }
}

}  // namespace
