// Printing through a real CUPS server: LPT1 on a raw queue whose printer is a listener of the
// test. The labels reach it as exactly the bytes the program sent, in one job; a stopped queue
// reads as a printer that is not ready; a job the server could not take while it was gone
// reaches the printer once the server is back. With the port set to draw its jobs, a job
// reaches the printer as one PDF of the sheets it prints, submitted on its paper, unscaled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cups_server.h"
#include "platform/errors.h"
#include "printrun_fixture.h"
#include "qvt/printer/printer.h"
#include "tests/pdf_tools.h"
#include "tests/preview_stand_in.h"

namespace {

using qvttest::Chr;
using qvttest::Esc;

const std::string kLabels = Esc("@") + Esc("l") + Chr(5) + Esc("!") + Chr(0) + Esc("R") + Chr(0) +
                            Esc("D") + Chr(12) + Chr(24) + Chr(36) + Chr(0) + Esc("C") + Chr(3) +
                            Esc("N") + Chr(1) + " \b" + "Ann Lee\r\n1 Elm St\r\n" +
                            "Ann Lee\r\n1 Elm St\r\n" + "Ann Lee\r\n1 Elm St\r\n";

class CupsPrintRun : public qvttest::PrintRunTest {
 protected:
  void SetUp() override {
    if (!qvttest::CupsServer::Available()) GTEST_SKIP() << "needs cupsd (Debian cups) and root";
    PrintRunTest::SetUp();
    server = std::make_unique<qvttest::CupsServer>(drive_c.string() + "-cups");
    ASSERT_TRUE(server->Start()) << "cupsd did not come up";
    ASSERT_TRUE(server->AddQueue("LABELS"));
    // Jobs held for the server are this test's alone.
    pc::Machine().home = drive_c.string() + "-home";
    pc::Machine().lpt[0].target = "cups:LABELS";
    pc::printer::Reset();
    OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
  }
  void TearDown() override {
    server.reset();
    std::filesystem::remove_all(pc::Machine().home);
    PrintRunTest::TearDown();
  }
  static std::string StateRow() { return Text(25, 43, int(qvt::UiText[133].size())); }

  std::unique_ptr<qvttest::CupsServer> server;
};

TEST_F(CupsPrintRun, ThreeLabelsReachThePrinterAsOneRawJob) {
  Answer("c", {"", "3"});
  EXPECT_TRUE(Print());
  EXPECT_EQ(qvt::MsgNum, 0);
  pc::printer::EndIdleJobs(true);  // the program ends: the job goes to the queue
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{kLabels});
}

TEST_F(CupsPrintRun, AStoppedQueueIsAPrinterNotReady) {
  qvt::ShowPrinterState(qvt::AttrText);
  EXPECT_EQ(StateRow(), qvt::UiText[133]);
  ASSERT_EQ(qvttest::CupsServer::Run({"/usr/sbin/cupsdisable", "LABELS"}), 0);
  pc::printer::ForgetCachedStatus();  // the port asks the server again at once
  qvt::ShowPrinterState(qvt::AttrText);
  EXPECT_EQ(StateRow(), qvt::UiText[134]);
  Answer("c");
  EXPECT_TRUE(Print());
  EXPECT_TRUE(Showing(10));
  pc::printer::EndIdleJobs(true);

  // A queue that takes no jobs is not ready either, even while its printer is.
  ASSERT_EQ(qvttest::CupsServer::Run({"/usr/sbin/cupsenable", "LABELS"}), 0);
  ASSERT_EQ(qvttest::CupsServer::Run({"/usr/sbin/cupsreject", "LABELS"}), 0);
  pc::printer::ForgetCachedStatus();  // the port asks the server again at once
  EXPECT_NE(qvt::CheckPrinter(), 0);
  EXPECT_TRUE(server->Jobs(0).empty());
}

// The server goes away after the run has printed and before its job ends: the job cannot be
// submitted and is kept, the port reads not ready, and once the server is back the job is
// printed, whole and once. (Stopped while the run still checks the printer, the run would be
// refused instead, depending on whether the port's cached state has aged.)
TEST_F(CupsPrintRun, AJobTheServerMissedIsPrintedWhenItIsBack) {
  Answer("c", {"", "3"});
  EXPECT_TRUE(Print());
  EXPECT_EQ(qvt::MsgNum, 0);
  pc::printer::ForgetCachedStatus();
  ASSERT_EQ(qvt::CheckPrinter(), 0);  // the port keeps the queue's answer: ready
  server->Stop();
  pc::printer::EndIdleJobs(true);
  // The kept answer still says ready (unless stopping took the second it lasts): the held job
  // alone makes the port not ready.
  EXPECT_NE(qvt::CheckPrinter(), 0);
  pc::printer::ForgetCachedStatus();
  EXPECT_NE(qvt::CheckPrinter(), 0);
  qvt::ShowPrinterState(qvt::AttrText);
  EXPECT_EQ(StateRow(), qvt::UiText[134]);

  // The keyboard wait asks for the printer's state all the time; here the test asks.
  ASSERT_TRUE(server->Start());
  bool ready = false;
  for (int i = 0; i < 100 && !ready; ++i) {
    pc::printer::ForgetCachedStatus();
    ready = qvt::CheckPrinter() == 0;
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(ready);
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{kLabels});
}

size_t Count(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// Ninety copies three across are thirty rows of three-line forms: 22 rows fill the first
// fanfold sheet, 8 the second.
TEST_F(CupsPrintRun, ADrawnJobReachesThePrinterAsOnePdf) {
  pc::Machine().lpt[0].render_pdf = true;
  pc::Machine().lpt[0].paper.media = "na_letter_8.5x11in";
  pc::printer::Reset();
  Answer("c", {"", "90", "", "3"});
  EXPECT_TRUE(Print());
  EXPECT_EQ(qvt::MsgNum, 0);
  pc::printer::EndIdleJobs(true);
  const std::vector<std::string> jobs = server->Jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(jobs[0].rfind("%PDF-", 0), 0u) << "not a PDF";
  const std::string pdf = drive_c.string() + "-job.pdf";
  std::ofstream(pdf, std::ios::binary) << jobs[0];
  EXPECT_EQ(pdf_tools::Pages(pdf), "2\n");
  const std::string text = pdf_tools::Text(pdf);
  EXPECT_EQ(Count(text, "Ann Lee"), 90u);
  EXPECT_EQ(Count(text, "1 Elm St"), 90u);
  std::remove(pdf.c_str());
}

// A drawn job is submitted on its paper, to be printed as drawn: CUPS fitting the page onto the
// printer's default paper would put every label beside its place on the sheet. The preview is
// told the sheet and to leave out the outlines it draws for the eye.
TEST_F(CupsPrintRun, ADrawnJobIsPrintedOnItsPaperUnscaled) {
  qvttest::PreviewStandIn preview(drive_c.string() + "-preview");
  pc::Machine().lpt[0].render_pdf = true;
  pc::Machine().lpt[0].paper = {"Avery L7160", "", "iso_a4_210x297mm"};
  pc::printer::Reset();
  Answer("c", {"", "3"});
  EXPECT_TRUE(Print());
  pc::printer::EndIdleJobs(true);
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{qvttest::PreviewStandIn::kPdf});
  EXPECT_EQ(preview.Runs(), (std::vector<std::vector<std::string>>{
                                {"--no-outlines", "--sheet", "Avery L7160", "--pdf", "-", "-"}}));
  EXPECT_EQ(qvttest::CupsServer::JobAttribute(1, "media"), "iso_a4_210x297mm");
  EXPECT_EQ(qvttest::CupsServer::JobAttribute(1, "print-scaling"), "none");
}

// A job the preview cannot draw reaches no printer and is reported as lost, once: the queue
// takes jobs, so the port reads ready, and the first byte sent after the lost job is refused
// with a fault, as after a job a device did not take. The job sent then reaches the printer.
TEST_F(CupsPrintRun, AJobThatCannotBeDrawnIsLostAndToldOnce) {
  pc::Machine().lpt[0].render_pdf = true;
  pc::Machine().lpt[0].paper.media = "na_letter_8.5x11in";
  pc::printer::Reset();
  std::string job =
      "\x1b"
      "E";
  for (size_t page = 0; page <= 10000; ++page) job += "x\f";  // past the preview's page limit
  ASSERT_TRUE(pc::printer::DeviceWrite(0, reinterpret_cast<const uint8_t*>(job.data()),
                                       int32_t(job.size())));
  pc::printer::EndIdleJobs(true);
  EXPECT_TRUE(pc::printer::JobLost(0));
  EXPECT_TRUE(server->Jobs(0).empty());

  EXPECT_EQ(qvt::CheckPrinter(), 0);
  std::vector<int16_t> raised;
  pc::ScopedErrorHandler handler([&](int16_t code) {
    raised.push_back(code);
    return pc::ErrorAction::Retry;
  });
  ASSERT_TRUE(pc::printer::DeviceWrite(0, reinterpret_cast<const uint8_t*>(kLabels.data()),
                                       int32_t(kLabels.size())));
  EXPECT_EQ(raised, std::vector<int16_t>{pc::kErrDeviceFault});
  EXPECT_FALSE(pc::printer::JobLost(0));
  pc::printer::EndIdleJobs(true);
  const std::vector<std::string> jobs = server->Jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].rfind("%PDF-", 0), 0u) << "not a PDF";
}

}  // namespace
