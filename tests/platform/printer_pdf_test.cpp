// Jobs drawn as PDF by the preview program in a process of its own: a job larger than any pipe
// holds comes back as one PDF, a job the preview refuses is no PDF at all, and the preview is
// told the paper and to draw no outlines.
#include "platform/printer_pdf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/preview_stand_in.h"

namespace {

const std::string kEsc(1, '\x1b');

std::string Rows(size_t count) {
  std::string job = kEsc + "@" + kEsc + "C" + char(3);
  for (size_t i = 0; i < count; ++i) job += "Ann Lee\t1 Elm St\r\n";
  return job;
}

TEST(DrawAsPdf, AJobLargerThanAPipeIsDrawnWhole) {
  std::string pdf;
  ASSERT_TRUE(pc::printer::DrawAsPdf(Rows(60000), {}, pdf));  // about 1 MB in, more than that out
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

TEST(DrawAsPdf, AJobThePreviewRefusesIsNoPdf) {
  std::string job = kEsc + "E";
  for (int page = 0; page <= 10000; ++page) job += "x\f";
  std::string pdf = "stale";
  EXPECT_FALSE(pc::printer::DrawAsPdf(job, {}, pdf));
  EXPECT_EQ(pdf, "");
}

TEST(DrawAsPdf, ThePreviewIsToldThePaperAndNoOutlines) {
  qvttest::PreviewStandIn preview(std::filesystem::temp_directory_path() /
                                  ("qvt-draw-preview-" + std::to_string(::getpid())));
  using Args = std::vector<std::string>;
  const struct {
    pc::printer::DrawnPaper paper;
    Args args;
  } cases[] = {
      {{}, {"--no-outlines", "--pdf", "-", "-"}},
      {{"Avery L7160", "", "iso_a4_210x297mm"},
       {"--no-outlines", "--sheet", "Avery L7160", "--pdf", "-", "-"}},
      {{"", "legal", "na_legal_8.5x14in"},
       {"--no-outlines", "--paper", "legal", "--pdf", "-", "-"}},
      {{"Avery 5160", "a4", "iso_a4_210x297mm"},
       {"--no-outlines", "--sheet", "Avery 5160", "--paper", "a4", "--pdf", "-", "-"}},
  };
  std::vector<Args> expected;
  for (const auto& c : cases) {
    std::string pdf;
    EXPECT_TRUE(pc::printer::DrawAsPdf(Rows(3), c.paper, pdf));
    EXPECT_EQ(pdf, qvttest::PreviewStandIn::kPdf);
    expected.push_back(c.args);
  }
  EXPECT_EQ(preview.Runs(), expected);
}

}  // namespace
