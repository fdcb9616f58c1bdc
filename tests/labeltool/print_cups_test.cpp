// qvt-labels print to a real CUPS server, the port set to draw its jobs: the labels reach the
// printer as one PDF of the sheets they are printed on, when the program has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../qvt/cups_server.h"
#include "program_fixture.h"
#include "tests/pdf_tools.h"

namespace {

class LabelsPrintCups : public labeltooltest::LabelsProgram {
 protected:
  void SetUp() override {
    if (!qvttest::CupsServer::Available()) GTEST_SKIP() << "needs cupsd (Debian cups) and root";
    LabelsProgram::SetUp();
    server_ = std::make_unique<qvttest::CupsServer>(root_.string() + "-cups");
    ASSERT_TRUE(server_->Start()) << "cupsd did not come up";
    ASSERT_TRUE(server_->AddQueue("LABELS"));
    Profile("lpt1 = cups:LABELS\nlpt1.render = pdf\nlpt1.paper = letter\n");
  }
  void TearDown() override {
    server_.reset();
    LabelsProgram::TearDown();
  }
  std::unique_ptr<qvttest::CupsServer> server_;
};

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// The shipped file's marked labels, three copies each: every one on the paper.
TEST_F(LabelsPrintCups, TheMarkedLabelsReachThePrinterAsOnePdf) {
  const labeltooltest::Result list = Run({"list", "ADDRESS"});
  const size_t marked = Count("\n" + list.out, "\n* ");
  ASSERT_GT(marked, 0u);
  const labeltooltest::Result r = Run({"print", "--marked", "--copies", "3", "ADDRESS"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> jobs = server_->Jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(jobs[0].rfind("%PDF-", 0), 0u) << "not a PDF";
  const std::string pdf = root_.string() + "-job.pdf";
  std::ofstream(pdf, std::ios::binary) << jobs[0];
  const std::string text = pdf_tools::Text(pdf);
  std::filesystem::remove(pdf);
  EXPECT_EQ(Count(text, "Mr Thomas Baker"), 3u);    // BAKER is marked
  EXPECT_EQ(Count(text, "Frau Erika Müller"), 3u);  // so is MÜLLER
  EXPECT_EQ(Count(text, "Mrs Helen Adams"), 0u);    // ADAMS is not
}

}  // namespace
