// qvt-labels print's runs on a label file open as the record screen leaves it, LPT1 on the
// simulated printer: the bytes of the record screen's own run through its print box, the
// print tests' streams, and each way a run stops as one line on standard error.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../qvt/printrun_fixture.h"
#include "labeltool/print.h"
#include "labeltool/say.h"
#include "platform/memory.h"

namespace {

using print_goldens::Chr;
using print_goldens::Esc;
using print_goldens::kEpsonSetup;

class LabelsPrint : public qvttest::PrintRunTest {
 protected:
  // The request's runs, with what they said on standard error.
  int PrintRequest(const labeltool::PrintRequest& request, std::string& said) {
    labeltool::SetSubject("PRINT");
    testing::internal::CaptureStderr();
    const int code = labeltool::PrintOpenFile(request);
    said = testing::internal::GetCapturedStderr();
    return code;
  }
};

// The print box's texts of the run values ("" keeps the value offered) as options.
labeltool::PrintRequest Request(bool marked, std::vector<std::string> keys,
                                const std::vector<std::string>& values) {
  labeltool::PrintRequest request;
  request.marked = marked;
  request.keys = std::move(keys);
  for (size_t i = 0; i < values.size(); ++i)
    if (!values[i].empty()) request.values[i] = std::stoi(values[i]);
  return request;
}

// Each run twice, through the print box and by the program: the same bytes, and the print
// tests' stream where there is one. The current record is printed by its key.
TEST_F(LabelsPrint, SendsWhatTheRecordScreensRunSends) {
  for (const qvttest::PrintCase& c : qvttest::PrintCases()) {
    SCOPED_TRACE(c.name);
    const std::string on_the_screen = PrintThroughTheBox(c);

    // The program opens the file anew, its first record current.
    OpenFile(c.records, 1);
    Mark(c.marked);
    Printer().received.clear();
    const std::string key = c.records[size_t(c.current - 1)].key;
    std::string said;
    EXPECT_EQ(PrintRequest(Request(!c.marked.empty(),
                                   c.marked.empty() ? std::vector<std::string>{key}
                                                    : std::vector<std::string>{},
                                   c.values),
                           said),
              0);
    EXPECT_EQ(said, "");
    EXPECT_EQ(Received(), on_the_screen);
    if (c.golden)
      EXPECT_EQ(Received(), *c.golden);
    else
      EXPECT_EQ(Received().substr(0, c.set_up.size()), c.set_up);
  }
}

// Several keys: one run each in the order given, a key that two labels share prints both.
TEST_F(LabelsPrint, KeysPrintInTheOrderGiven) {
  OpenFile({{"ANN", {"Ann"}}, {"BOB", {"Bob"}}, {"BOB", {"Bobby"}}, {"CY", {"Cy"}}});
  std::string said;
  EXPECT_EQ(PrintRequest(Request(false, {"CY", "BOB", "ANN"}, {}), said), 0);
  EXPECT_EQ(said, "");
  // With direct printing every run sends its set-up.
  EXPECT_EQ(Received(), kEpsonSetup + "Cy\r\n\r\n" + kEpsonSetup + "Bob\r\n\r\n" + kEpsonSetup +
                            "Bobby\r\n\r\n" + kEpsonSetup + "Ann\r\n\r\n");
}

// Every way a run stops before or while it prints: its line, its exit code, and what the
// printer got by then.
TEST_F(LabelsPrint, ARunThatStopsSaysWhyInOneLine) {
  const uint16_t queue = pc::mcb::Allocate(1);
  ASSERT_NE(queue, 0);
  const struct {
    const char* name;
    labeltool::PrintRequest request;
    std::function<void()> prepare;
    int exit_code;
    std::string said;
    std::string sent;
  } cases[] = {
      {"an unknown key after a known one", Request(false, {"LEE", "NOPE"}, {}), [] {}, 1,
       "--key NOPE: No key holds that text", ""},
      {"no label marked", Request(true, {}, {}), [] {}, 1, "No label is marked", ""},
      {"copies 0", Request(false, {"LEE"}, {"", "0"}), [] {}, 2,
       "--copies 0: This value is not allowed here", ""},
      {"style between the ranges", Request(false, {"LEE"}, {"", "", "17"}), [] {}, 2,
       "--style 17: This value is not allowed here", ""},
      {"margin and across: margin first", Request(false, {"LEE"}, {"100", "", "", "9"}), [] {}, 2,
       "--margin 100: This value is not allowed here", ""},
      {"copies of the stored format refused", Request(false, {"LEE"}, {}),
       [] {
         UseLayout({"10", "02", "05", "01", "02", "00"});
       },
       1, "This value is not allowed here", ""},
      {"printer off line", Request(false, {"LEE"}, {}), [] { Printer().offline = true; }, 1,
       "The printer is not ready", ""},
      {"settings failed their check", Request(false, {"LEE"}, {}), [] { qvt::SettingsValid = 0; },
       1, "Correct the values on the Setup screen first", ""},
      {"paper out at a label line", Request(false, {"LEE"}, {}),
       [] { Printer().paper_out_after = long(kEpsonSetup.size()) + 3; }, 1,
       "Printer at LPT1 not ready", kEpsonSetup + "Ann"},
      {"queue full", Request(false, {"LEE"}, {}),
       [&] {
         qvt::QueueSegment = int16_t(queue);
         pc::mem::PokeByte(queue, 6, 2);
       },
       1, "The print queue is full: try again later", ""},
      {"queue program not found", Request(false, {"LEE"}, {}),
       [&] { qvt::QueueSegment = int16_t(queue); }, 1, "PRQUEUE.COM was not found", ""},
      {"a wrong style mark, printed as typed", Request(false, {"LEE"}, {}),
       [this] {
         OpenFile({{"LEE", {"Ann Lee", "a~9"}}});
       },
       0, "A style mark (~nn or ~~) in a label is wrong", kEpsonSetup + "Ann Lee\r\na~9\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseLayout({"10", "02", "05", "01", "02", "01", "00", "1"});
    OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
    Printer() = {};
    qvt::SettingsValid = -1;
    qvt::QueueSegment = 0;
    pc::mem::PokeByte(queue, 6, 0);
    c.prepare();
    std::string said;
    EXPECT_EQ(PrintRequest(c.request, said), c.exit_code);
    EXPECT_EQ(said, "qvt-labels: PRINT: " + c.said + "\n");
    EXPECT_EQ(Received(), c.sent);
  }
}

class LabelsPrintSpooled : public qvttest::SpooledPrintRunTest {};

// With the print queue in use, each run goes into a spool file of its own that the queue is
// handed, as from the record screen; the port gets nothing.
TEST_F(LabelsPrintSpooled, EachRunGoesToTheQueue) {
  labeltool::SetSubject("PRINT");
  EXPECT_EQ(labeltool::PrintOpenFile(Request(false, {"LEE", "LEE"}, {})), 0);
  const std::string job = qvttest::SpooledSetUp() + "Ann Lee\r\n1 Elm St\r\n";
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.000"), job);
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.001"), job);
  EXPECT_EQ(Queued(), Tail("QVTPRINT.000") + Tail("QVTPRINT.001"));
  EXPECT_EQ(Received(), "");
}

}  // namespace
