// The print job without the screen, as a program that prints a label file from the command
// line runs it: the same bytes as the record screen's run through its print box, a printer
// fault that ends the job with the printer's state as text, and the run values it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/video.h"
#include "printrun_fixture.h"
#include "qvt/printer/channel.h"
#include "qvt/printer/printer.h"

namespace {

using print_goldens::Chr;
using print_goldens::Esc;
using print_goldens::kEpsonSetup;
using qvt::RunValue;

class PrintJob : public qvttest::PrintRunTest {
 protected:
  // A screen no one has drawn on, as a program without one has it.
  static void BlankScreen() { std::fill(pc::video::Page(), pc::video::Page() + 4000, 0); }
  // The whole screen, characters and colours.
  static std::string Screen() {
    return std::string(reinterpret_cast<const char*>(pc::video::Page()), 4000);
  }

  // Runs the job as a program without a screen does: the values given, no keys, no displays,
  // and a printer fault ends the job, its state noted in fault_states.
  bool PrintWithoutScreen(bool marked, const qvt::RunValues& values) {
    qvt::PrintJobCaller caller;
    caller.ask = [&](bool& job_marked, qvt::LabelFormatRecord& run) {
      if (marked && !qvt::AnyLabelMarked()) return false;
      job_marked = marked;
      run = qvt::RunFormat(values);
      return true;
    };
    caller.go_on_after_fault = [this] {
      fault_states.push_back(qvt::PrinterStateText());
      return false;
    };
    return qvt::PrintJob(caller);
  }

  std::vector<std::string> fault_states;
};

// The run values as the print box offers them, with the given texts in place ("" keeps one).
qvt::RunValues Values(const std::vector<std::string>& texts) {
  qvt::RunValues values = qvt::StoredRunValues();
  int32_t* members[] = {&values.left_margin, &values.copies, &values.style_code,
                        &values.labels_across};
  for (size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].empty()) *members[i] = std::stoi(texts[i]);
  return values;
}

// Each run twice, through the print box and without the screen: the same bytes, the same
// record left in the form, and where the print tests have its stream, that stream. Without
// the screen nothing on it changes and no key is read.
TEST_F(PrintJob, WithoutTheScreenSendsWhatThePrintBoxSends) {
  for (const qvttest::PrintCase& c : qvttest::PrintCases()) {
    SCOPED_TRACE(c.name);
    const std::string on_the_screen = PrintThroughTheBox(c);
    const int16_t last_on_the_screen = qvt::CurrentRecord;

    OpenFile(c.records, c.current);
    Mark(c.marked);
    Printer().received.clear();
    BlankScreen();
    EXPECT_TRUE(PrintWithoutScreen(!c.marked.empty(), Values(c.values)));
    EXPECT_EQ(qvt::MsgNum, 0);
    EXPECT_EQ(Received(), on_the_screen);
    if (c.golden) {
      EXPECT_EQ(Received(), *c.golden);
    } else {
      EXPECT_EQ(Received().substr(0, c.set_up.size()), c.set_up);
    }
    EXPECT_EQ(qvt::CurrentRecord, last_on_the_screen);
    EXPECT_EQ(Screen(), std::string(4000, '\0'));
    EXPECT_TRUE(script->ScriptDone());
  }
}

// Paper out at a label line or in the set-up: the job stops at the failing byte as Esc in the
// pause box stops it, without a form feed, and the one who runs it has the printer's state
// as one line of text.
TEST_F(PrintJob, AFaultEndsTheJobWithThePrintersState) {
  const struct {
    const char* name;
    long paper_for;
    std::string sent;
  } cases[] = {
      {"at a label line", long(kEpsonSetup.size()) + 3, kEpsonSetup + "Ann"},
      {"in the set-up", 3, kEpsonSetup.substr(0, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
    Printer() = {};
    Printer().paper_out_after = c.paper_for;
    fault_states.clear();
    EXPECT_FALSE(PrintWithoutScreen(false, Values({"", "2"})));
    EXPECT_EQ(Received(), c.sent);
    EXPECT_EQ(fault_states, std::vector<std::string>{"Printer at LPT1 not ready"});
    EXPECT_EQ(qvt::MsgNum, 7);
    EXPECT_TRUE(script->ScriptDone());
  }
  // The printer back: the state the record screen then shows.
  Printer() = {};
  EXPECT_EQ(qvt::PrinterStateText(), "Printer ready");
}

// The checks before a job without the screen: its message, and not a byte sent.
TEST_F(PrintJob, RefusedJobsSendNothing) {
  const struct {
    const char* name;
    bool marked;
    std::function<void()> prepare;
    int message;
  } cases[] = {
      {"no label marked", true, [] {}, 38},
      {"printer off line", false, [] { Printer().offline = true; }, 10},
      {"settings failed their check", false, [] { qvt::SettingsValid = 0; }, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFile({{"LEE", {"Ann Lee"}}});
    Printer() = {};
    qvt::SettingsValid = -1;
    c.prepare();
    EXPECT_FALSE(PrintWithoutScreen(c.marked, Values({})));
    EXPECT_EQ(qvt::MsgNum, c.message);
    EXPECT_EQ(Received(), "");
  }
}

class SpooledPrintJob : public qvttest::SpooledPrintRunTest {};

// A spooled job the caller cancels at a fault keeps what it wrote, hands nothing to the queue,
// and leaves no spool file open; the next job goes into a new file and is queued.
TEST_F(SpooledPrintJob, ACancelledJobQueuesNothing) {
  const int drive_c = 'C' - 'A';
  qvt::PrintJobCaller caller;
  caller.ask = [](bool& marked, qvt::LabelFormatRecord& run) {
    marked = false;
    run = qvt::RunFormat(qvt::StoredRunValues());
    return true;
  };
  std::string state;
  caller.go_on_after_fault = [&] {
    state = qvt::PrinterStateText();
    pc::dos::SetDriveFault(drive_c, pc::dos::DriveFault::None);
    return false;
  };
  // The drive of the spool file stops being ready once the set-up is in it.
  caller.labels_begin = [] { pc::dos::SetDriveFault('C' - 'A', pc::dos::DriveFault::NotReady); };
  EXPECT_FALSE(qvt::PrintJob(caller));
  EXPECT_EQ(qvt::MsgNum, 7);
  EXPECT_EQ(state, "Print queue ready");
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.000"), qvttest::SpooledSetUp());
  EXPECT_EQ(Queued(), "");
  EXPECT_EQ(qvt::PrintChannel, 0);
  EXPECT_EQ(qvt::SpoolFileName, "");

  caller.labels_begin = nullptr;
  EXPECT_TRUE(qvt::PrintJob(caller));
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.001"), qvttest::SpooledSetUp() + "Ann Lee\r\n1 Elm St\r\n");
  EXPECT_EQ(Queued(), Tail("QVTPRINT.001"));
  EXPECT_EQ(Received(), "");
}

// The print box's acceptance of each run value, as a program is told which of its values the
// run cannot take: the first refused in the box's order, with message 8.
TEST_F(PrintJob, RefusedRunValuesAreNamedWithMessage8) {
  UseLayout({"60", "01", "00", "00", "70", "01", "00", "1"});  // Epson: at most 2 across
  const struct {
    const char* name;
    std::vector<std::string> values;
    std::optional<RunValue> refused;
  } cases[] = {
      {"as stored", {}, std::nullopt},
      {"every bound inside", {"99", "99", "96", "2"}, std::nullopt},
      {"copies 0", {"", "0"}, RunValue::kCopies},
      {"copies 100", {"", "100"}, RunValue::kCopies},
      {"copies past 16 bits", {"", "65537"}, RunValue::kCopies},
      {"margin -1", {"-1"}, RunValue::kLeftMargin},
      {"margin 100", {"100"}, RunValue::kLeftMargin},
      {"style between the ranges", {"", "", "17"}, RunValue::kStyleCode},
      {"style 97", {"", "", "97"}, RunValue::kStyleCode},
      {"across 0", {"", "", "", "0"}, RunValue::kLabelsAcross},
      {"across 3: a tab stop past a byte", {"", "", "", "3"}, RunValue::kLabelsAcross},
      {"copies and across: copies first", {"", "0", "", "5"}, RunValue::kCopies},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qvt::MsgNum = 0;
    EXPECT_EQ(qvt::RefusedRunValue(Values(c.values)), c.refused);
    EXPECT_EQ(qvt::MsgNum, c.refused ? 8 : 0);
  }
  // The LaserJet places columns by number: four across fit.
  qvt::PrinterType = 1;
  EXPECT_EQ(qvt::RefusedRunValue(Values({"", "", "", "4"})), std::nullopt);
}

}  // namespace
