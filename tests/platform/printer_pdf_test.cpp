// Jobs drawn as PDF by the preview program in a process of its own: a job larger than any pipe
// holds comes back as one PDF, and a job the preview refuses is no PDF at all.
#include "platform/printer_pdf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kEsc(1, '\x1b');

std::string Rows(size_t count) {
  std::string job = kEsc + "@" + kEsc + "C" + char(3);
  for (size_t i = 0; i < count; ++i) job += "Ann Lee\t1 Elm St\r\n";
  return job;
}

TEST(DrawAsPdf, AJobLargerThanAPipeIsDrawnWhole) {
  std::string pdf;
  ASSERT_TRUE(pc::printer::DrawAsPdf(Rows(60000), pdf));  // about 1 MB in, more than that out
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

TEST(DrawAsPdf, AJobThePreviewRefusesIsNoPdf) {
  std::string job = kEsc + "E";
  for (int page = 0; page <= 10000; ++page) job += "x\f";
  std::string pdf = "stale";
  EXPECT_FALSE(pc::printer::DrawAsPdf(job, pdf));
  EXPECT_EQ(pdf, "");
}

}  // namespace
