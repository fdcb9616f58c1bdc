// The print run from the record screen: the exact bytes that reach the port for the current
// label and for marked ones, Epson and LaserJet; the pause box on a device error and on a key;
// the checks that keep a run from starting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/screen.h"
#include "platform/mcb.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "printrun_fixture.h"
#include "qvt/app/startup.h"
#include "qvt/printer/channel.h"
#include "refusing_disk.h"

namespace {

namespace keys = pc::keys;
using qvttest::Chr;
using qvttest::Esc;

using print_goldens::kEpsonSetup;

class PrintRun : public qvttest::PrintRunTest {};

// Current record, copies 3, two across: a row of two, then a row with one column only.
TEST_F(PrintRun, CurrentRecordThreeCopiesTwoAcross) {
  OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
  Answer("c", {"", "3", "", "2"});
  EXPECT_TRUE(Print());
  EXPECT_EQ(Received(), print_goldens::kCurrentRecordThreeCopiesTwoAcross);
  EXPECT_EQ(qvt::MsgNum, 0);
  // Direct printing keeps the port open for the next run; the print box is gone.
  EXPECT_NE(qvt::PrintChannel, 0);
  EXPECT_EQ(Text(18, 4, 30), std::string(30, ' '));
}

// Marked 2, 5 and 9, copies 2, four across: 2 2 5 5, then 9 9. Each record is loaded as its
// turn comes, and the screen ends on the last one; the label file is only read.
TEST_F(PrintRun, MarkedRecordsComeInOrderEachWithItsCopies) {
  std::vector<qvttest::Record> records;
  for (char c = '1'; c <= '9'; ++c)
    records.push_back({std::string("K") + c, {std::string("R") + c, "x"}});
  OpenFile(records, 4);
  Mark({2, 5, 9});
  const std::string data = DataFile();
  Answer("m", {"", "2", "", "4"});
  EXPECT_TRUE(Print());
  EXPECT_EQ(Received(), print_goldens::kMarkedTwoFiveNineTwoCopiesFourAcross);
  EXPECT_EQ(qvt::CurrentRecord, 9);
  EXPECT_EQ(Line(1), "R9");
  EXPECT_EQ(Text(4, 6, 14), qvt::UiText[71] + "  9 /  9");
  EXPECT_EQ(DataFile(), data);
}

// The LaserJet's page plans: a job shorter than a page is its own text length and has no
// form feed; a longer one gets a whole number of label rows per page and a form feed.
TEST_F(PrintRun, LaserJetPagePlans) {
  const struct {
    const char* name;
    int16_t lines, gap, across, style_word;
    int32_t labels;
    int16_t text_length;
    bool page_full;
  } cases[] = {
      {"7 labels, 4 across, 6 + 2 lines", 6, 2, 4, 0, 7, 16, false},
      {"100 labels of 8 lines, 1 across", 6, 2, 1, 0, 100, 64, true},
      {"landscape, 3 labels of 40 lines", 10, 30, 1, 0x0800, 3, 40, true},
      // One job on both pages: 64 lines fit a portrait page but take two in landscape.
      {"8 labels of 6 + 2 lines, portrait", 6, 2, 1, 0, 8, 64, false},
      {"8 labels of 6 + 2 lines, landscape", 6, 2, 1, 0x0800, 8, 40, true},
      {"landscape italic", 6, 2, 1, 0x0C18, 8, 40, true},
      {"exactly one landscape page", 7, 2, 1, 0x0800, 5, 45, true},
      {"exactly one page", 6, 0, 1, 0, 11, 66, true},
      // 300 x 99 labels of 40 lines: a job far longer than 16 bits can count.
      {"the largest job", 10, 30, 1, 0, 29700, 40, true},
  };
  for (const auto& c : cases) {
    qvt::LabelFormatRecord run;
    run.LinesPerLabel = c.lines;
    run.LineGap = c.gap;
    run.LabelsAcross = c.across;
    run.StyleWord = c.style_word;
    const qvt::PagePlan plan = qvt::PlanPages(run, c.labels);
    EXPECT_EQ(plan.text_length, c.text_length) << c.name;
    EXPECT_EQ(plan.page_full, c.page_full) << c.name;
  }
}

TEST_F(PrintRun, LaserJetSevenLabelsFourAcross) {
  qvt::PrinterType = 1;
  UseLayout({"10", "06", "05", "02", "02", "01", "00", "4"});
  OpenFile({{"LEE", {"Ann", "", "", "", "", "6"}}});
  Answer("c", {"", "7"});
  EXPECT_TRUE(Print());
  EXPECT_EQ(Received(), print_goldens::kLaserJetSevenLabelsFourAcross);  // no form feed
}

// Started with "/lj /m3 /v7.5" in small letters: the LaserJet set, its top margin and its
// vertical motion index in the run's initialisation. A job that fills its last row exactly
// ends with a row of no labels, which still gets its gap.
TEST_F(PrintRun, TheCommandLineChoosesTheLaserJetWithMarginAndMotion) {
  pc::SetCommandTail("/lj /m3 /v7.5");
  qvt::StartUp();
  UseLayout({"10", "02", "05", "01", "02", "01", "00", "1"});
  OpenFile({{"LEE", {"Ann Lee"}}});
  Answer("c");
  EXPECT_TRUE(Print());
  EXPECT_EQ(Received(), print_goldens::kLaserJetMarginAndMotion);
  pc::SetCommandTail("");
}

// The two page-filling plans through whole runs: the text length set up, the rows sent, and
// the form feed at the very end.
TEST_F(PrintRun, LaserJetJobsThatFillAPageEndWithAFormFeed) {
  qvt::PrinterType = 1;
  std::vector<qvttest::Record> records;
  for (int n = 0; n < 25; ++n)
    records.push_back({"K" + std::to_string(10 + n), {"L" + std::to_string(n)}});
  UseLayout({"10", "06", "00", "02", "00", "04", "00", "1"});
  OpenFile(records);
  Mark({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25});
  Answer("m");  // 25 records x 4 copies = 100 labels of 8 lines
  EXPECT_TRUE(Print());
  const std::string& bytes = Received();
  EXPECT_EQ(bytes, print_goldens::kLaserJetHundredLabels);
  EXPECT_NE(bytes.find(Esc("&l64F")), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "\r\n\r\n\f");
  size_t rows = 0;
  for (size_t at = 0; (at = bytes.find(Esc("&a0L") + "L", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, 100u);

  Printer().received.clear();
  UseLayout({"10", "10", "00", "30", "00", "03", "80", "1"});  // landscape
  OpenFile({{"A", {"A"}}});
  Answer("c");
  EXPECT_TRUE(Print());
  EXPECT_EQ(Received(), print_goldens::kLaserJetLandscapeThreeLabels);
  EXPECT_NE(Received().find(Esc("&l1O")), std::string::npos);
  EXPECT_NE(Received().find(Esc("&l40F")), std::string::npos);
  EXPECT_EQ(Received().back(), '\f');
}

// German letters on the LaserJet: each in the symbol set in force where it stands, which a
// style mark changes for the rest of the job, into the next label.
TEST_F(PrintRun, LaserJetSendsLettersInTheSymbolSetAMarkChooses) {
  qvt::PrinterType = 1;
  UseLayout({"20", "02", "05", "01", "02", "01", "00", "1"});
  const std::string street = "~05Schillerstra" + Chr(0xE1) + "e";  // code page 437
  OpenFile({{"M\x9Aller", {"M\x81ller", street}}});
  Answer("c", {"", "2"});
  EXPECT_TRUE(Print());
  EXPECT_EQ(Received(), print_goldens::kLaserJetGermanLettersAndAMark);
  EXPECT_EQ(qvt::MsgNum, 0);
}

// Epson without a column gap has no tab between columns: each label but the last of a row is
// padded to the label width (marks take no room on paper), so the next starts at its column.
TEST_F(PrintRun, EpsonWithoutColumnGapPadsEachLabelToItsWidth) {
  UseLayout({"10", "02", "00", "00", "00", "01", "00", "3"});
  OpenFile({{"LEE", {"Ann~04 Lee", ""}}});
  Answer("c", {"", "3"});
  EXPECT_TRUE(Print());
  EXPECT_EQ(Received(), print_goldens::kEpsonNoColumnGap);
}

// Label text the printer has to take as it is: marks at the end of a line, "~~~", "~9",
// control bytes and bytes above 127. Wrong marks print as typed, message 50 says so, and
// every label still goes out.
TEST_F(PrintRun, BadLabelTextIsPrintedAsTypedWithMessage50) {
  UseLayout({"20", "04", "00", "00", "02", "01", "05", "1"});
  const std::string control("\x01\x0c\x1b\x7f\xfe\xb0", 6);
  OpenFile({{"BAD", {"end~", "~~~", "a~9", control}}});
  Answer("c");
  EXPECT_TRUE(Print());
  const std::string body = "end~\r\n" + Esc("!") + Chr(16) + "~\r\n" + "a~9\r\n" + control + "\r\n";
  EXPECT_EQ(Received().substr(Received().size() - body.size()), body);
  EXPECT_TRUE(Showing(50));
}

// Paper out in the middle of a line: the bytes before it are out, the printer state and the
// pause box are shown, and Enter goes on with the next line; the rest of the failed line is
// not sent again.
TEST_F(PrintRun, PaperOutMidLinePausesAndEnterGoesOnWithTheNextLine) {
  OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
  Answer("c", {"", "3", "", "2"});
  script->Pause(50).Type("\r");                               // once the fault's sound is over
  Printer().paper_out_after = long(kEpsonSetup.size()) + 22;  // line 1 and "1 Elm" of line 2
  std::string state, sent;
  OnKey([&](const pc::kbd::KeyEvent&) {
    if (!PauseBoxShown()) return;
    state = Text(25, 43, int(qvt::UiText[134].size()));
    sent = Received();
    Printer().paper_out_after = -1;  // paper loaded
  });
  EXPECT_TRUE(Print());
  EXPECT_EQ(state, qvt::UiText[134]);
  EXPECT_EQ(sent, kEpsonSetup + "Ann Lee\tAnn Lee\r\n" + "1 Elm");
  EXPECT_EQ(Received(), kEpsonSetup + "Ann Lee\tAnn Lee\r\n" + "1 Elm" + "Ann Lee\r\n1 Elm St\r\n");
  EXPECT_EQ(qvt::MsgNum, 0);
}

TEST_F(PrintRun, EscInThePauseBoxAfterAFaultCancelsWithoutAFormFeed) {
  OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
  Answer("c", {"", "2"});
  script->Pause(1).Key(keys::kEsc);
  Printer().paper_out_after = long(kEpsonSetup.size()) + 3;
  EXPECT_TRUE(Print());
  EXPECT_EQ(Received(), kEpsonSetup + "Ann");
  EXPECT_TRUE(Showing(7));
  EXPECT_EQ(Text(12, 43, 10), std::string(10, ' '));  // the box is closed
}

// A fault in the printer's set-up pauses the run as one in a label line does; Enter sends the
// whole set-up again before the labels, so none goes out in the printer's own format.
TEST_F(PrintRun, AFaultInTheSetUpPausesAndEnterSendsItWholeAgain) {
  OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
  Answer("c", {"", "1"});
  script->Pause(50).Type("\r");
  Printer().paper_out_after = 3;
  bool paused = false;
  OnKey([&](const pc::kbd::KeyEvent&) {
    if (!PauseBoxShown()) return;
    paused = true;
    Printer().paper_out_after = -1;
  });
  EXPECT_TRUE(Print());
  EXPECT_TRUE(paused);
  EXPECT_EQ(Received(), kEpsonSetup.substr(0, 3) + kEpsonSetup + "Ann Lee\r\n1 Elm St\r\n");
  EXPECT_EQ(qvt::MsgNum, 0);
}

// A job lost on a full disk is told to the next run by a fault on its first byte: that run
// pauses before its set-up and, once the user has made room and pressed Enter, its file holds
// the whole set-up and the labels.
TEST_F(PrintRun, TheRunAfterAJobLostOnAFullDiskPausesAndThenPrintsWhole) {
  qvttest::SmallDisk disk;
  const std::filesystem::path dir = drive_c.parent_path() / (drive_c.filename().string() + "-full");
  QVT_MOUNT_SMALL_DISK_OR_SKIP(disk, dir);
  const std::filesystem::path file = dir / "labels.prn";
  pc::Machine().lpt[0].target = "file:" + file.string();
  pc::printer::Reset();
  OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
  disk.Fill();
  Answer("c", {"", "1"});
  EXPECT_TRUE(Print());
  pc::printer::EndIdleJobs(true);
  ASSERT_TRUE(pc::printer::JobLost(0));

  disk.Free();
  std::filesystem::resize_file(file, 0);
  Answer("c", {"", "1"});
  script->Pause(50).Type("\r");
  bool paused = false;
  OnKey([&](const pc::kbd::KeyEvent&) { paused = paused || PauseBoxShown(); });
  EXPECT_TRUE(Print());
  pc::printer::EndIdleJobs(true);
  EXPECT_TRUE(paused);
  EXPECT_FALSE(pc::printer::JobLost(0));
  EXPECT_EQ(qvt::MsgNum, 0);
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, kEpsonSetup + "Ann Lee\r\n1 Elm St\r\n");
}

// A real printer device that takes nothing: once the port's block of 4096 bytes cannot be
// written the run stops in the pause box with the printer not ready, and Esc ends it.
TEST_F(PrintRun, ADeviceThatTakesNothingStopsTheRunInThePauseBox) {
  pc::Machine().lpt[0].target = "device:/dev/full";
  pc::printer::Reset();
  UseLayout({"40", "05", "00", "01", "02", "01", "00", "1"});
  const std::string line(40, 'x');
  OpenFile({{"LEE", {line, line, line, line, line}}});  // 99 copies: some 20000 bytes
  Answer("c", {"", "99"});
  script->Pause(20).Key(keys::kEsc);  // after the fault's sound, within the port's idle time
  bool paused = false;
  std::string state;
  OnKey([&](const pc::kbd::KeyEvent&) {
    paused = PauseBoxShown();
    state = Text(25, 43, int(qvt::UiText[134].size()));
  });
  EXPECT_TRUE(Print());
  EXPECT_TRUE(paused);
  EXPECT_EQ(state, qvt::UiText[134]);
  EXPECT_TRUE(Showing(7));
}

// A key while printing: the pause box comes after the line that was being sent. Enter goes
// on; Esc sends a form feed and cancels.
TEST_F(PrintRun, AKeyPausesAfterTheCurrentLine) {
  OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
  Answer("c", {"", "2"});
  script->Type("x").Pause(1).Type("\r");
  std::string at_pause;
  OnKey([&](const pc::kbd::KeyEvent&) {
    if (PauseBoxShown()) at_pause = Received();
  });
  EXPECT_TRUE(Print());
  EXPECT_EQ(at_pause, kEpsonSetup + "Ann Lee\r\n");
  EXPECT_EQ(Received(), kEpsonSetup + "Ann Lee\r\n1 Elm St\r\nAnn Lee\r\n1 Elm St\r\n");

  Printer().received.clear();
  Answer("c", {"", "2"});
  script->Type("x").Pause(1).Key(keys::kEsc);
  EXPECT_TRUE(Print());
  EXPECT_EQ(Received(), kEpsonSetup + "Ann Lee\r\n\f");
  EXPECT_TRUE(Showing(7));
}

// A LaserJet job that fills a page, cancelled by a key: the form feed of the cancel ejects
// the page, and no second one follows for the end of the job.
TEST_F(PrintRun, ACancelledPageFullLaserJetRunGetsOneFormFeed) {
  qvt::PrinterType = 1;
  UseLayout({"10", "06", "00", "02", "00", "09", "00", "1"});  // 9 labels of 8 lines: 72
  OpenFile({{"LEE", {"Ann"}}});
  Answer("c");
  script->Type("x").Pause(1).Key(keys::kEsc);
  EXPECT_TRUE(Print());
  EXPECT_TRUE(Showing(7));
  EXPECT_NE(Received().find(Esc("&l64F")), std::string::npos);
  const std::string last_line = Esc("&a0L") + "Ann" + Esc("9\r\n") + "\f";
  EXPECT_EQ(Received().substr(Received().size() - last_line.size()), last_line);
  EXPECT_EQ(std::count(Received().begin(), Received().end(), '\f'), 1);
}

// What keeps a run from starting: its message, and not a byte sent.
TEST_F(PrintRun, RefusedRunsSendNothing) {
  const uint16_t queue = pc::mcb::Allocate(1);
  ASSERT_NE(queue, 0);
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::string answer;
    int message;
  } cases[] = {
      {"printer off line", [] { Printer().offline = true; }, "c", 10},
      {"ready status calibrated to another byte", [] { qvt::ReadyStatus = 0x10; }, "c", 10},
      {"line gap out of range",
       [] {
         UseLayout({"10", "02", "05", "31"});
       },
       "c", 9},
      {"settings failed their check", [] { qvt::SettingsValid = 0; }, "c", 9},
      {"no label marked", [] {}, "m", 38},
      {"changes kept", [] { qvt::EditState = qvt::kLinesChanged; }, "m\rn", 7},
      {"queue full",
       [&] {
         qvt::QueueSegment = int16_t(queue);
         pc::mem::PokeByte(queue, 6, 2);
       },
       "", 51},
      {"queue program not found", [&] { qvt::QueueSegment = int16_t(queue); }, "", 53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFile({{"LEE", {"Ann Lee"}}});
    Printer() = {};
    qvt::ReadyStatus = pc::printer::kReady;
    qvt::SettingsValid = -1;
    qvt::QueueSegment = 0;
    pc::mem::PokeByte(queue, 6, 0);
    c.prepare();
    if (c.answer == "c") Answer("c");
    if (c.answer == "m") script->Pause(1).Type("m\r");
    if (c.answer == "m\rn") script->Pause(1).Type("m\r").Pause(1).Type("n\r");
    EXPECT_TRUE(Print());
    EXPECT_TRUE(Showing(c.message));
    EXPECT_EQ(Received(), "");
    EXPECT_TRUE(script->ScriptDone());
  }
}

// The format's own values, which the print box does not ask: one past either end of its
// range keeps the run from starting with message 9, one at either end is printed.
TEST_F(PrintRun, EachBoundOfTheFormatIsKeptWithMessage9) {
  using Format = qvt::LabelFormatRecord;
  const struct {
    const char* name;
    int16_t Format::*value;
    int16_t min, max;
  } bounds[] = {
      {"width", &Format::LabelWidth, 1, 60},
      {"lines", &Format::LinesPerLabel, 1, 10},
      {"line gap", &Format::LineGap, 0, 30},
      {"column gap", &Format::ColumnGap, 0, 99},
  };
  for (const auto& b : bounds)
    for (int16_t v : {int16_t(b.min - 1), b.min, b.max, int16_t(b.max + 1)}) {
      SCOPED_TRACE(testing::Message() << b.name << " " << v);
      UseLayout({"10", "02", "05", "01", "02", "01", "00", "1"});
      OpenFile({{"LEE", {"Ann"}}});
      qvt::LabelFormat.*b.value = v;
      Printer().received.clear();
      console::PutText(std::string(50, ' '), 3, 30, qvt::AttrText);  // the last case's message
      Answer("c");
      EXPECT_TRUE(Print());
      const bool inside = v >= b.min && v <= b.max;
      EXPECT_EQ(Showing(9), !inside);
      EXPECT_EQ(Received().empty(), !inside);
    }
}

// A value the run cannot take is asked again with message 8; Up goes back to the value
// before; Esc ends the run without a message.
TEST_F(PrintRun, RunValuesAreCheckedOneByOne) {
  OpenFile({{"LEE", {"Ann"}}});
  script->Type("c\r");
  Value("");    // margin
  Value(" ");   // copies blank: refused
  Value("2");   // copies
  Value("17");  // a style code between the ranges: refused
  script->Key(keys::kUp);
  Value("3");   // copies again
  Value("20");  // italic
  Value("5");   // labels across: refused
  Value("1");
  EXPECT_TRUE(Print());
  EXPECT_TRUE(WasShown(8));
  EXPECT_EQ(Received(), Esc("@") + Esc("l") + Chr(5) + Esc("!") + Chr(0) + Esc("R") + Chr(0) +
                            Esc("D") + Chr(12) + Chr(24) + Chr(36) + Chr(0) + Esc("C") + Chr(3) +
                            Esc("N") + Chr(1) + Esc("4") + " \b" +
                            "Ann\r\n\r\nAnn\r\n\r\nAnn\r\n\r\n");

  Printer().received.clear();
  script->Type("c\r\r");
  script->Key(keys::kEsc);
  EXPECT_TRUE(Print());
  EXPECT_EQ(qvt::MsgNum, 0);
  EXPECT_EQ(Received(), "");
  // Each run starts again from the stored format: copies 1.
  EXPECT_EQ(qvt::FieldValues[35], "01");
}

// Epson tab stops are single bytes: labels across are refused only when a column of theirs
// would need a stop past 255, and the stops that fit are sent. The LaserJet, which places
// columns by number, takes any format.
TEST_F(PrintRun, EpsonRefusesOnlyColumnsWhoseTabStopsPassAByte) {
  UseLayout({"60", "01", "00", "00", "70", "01", "00", "1"});
  OpenFile({{"W", {"Wide"}}});
  Answer("c", {"", "2", "", "3"});  // the third column at 260: refused
  Value("2");
  EXPECT_TRUE(Print());
  EXPECT_TRUE(WasShown(8));
  EXPECT_NE(Received().find(Esc("D") + Chr(130) + Chr(0)), std::string::npos);
  EXPECT_EQ(Received().substr(Received().size() - 11), "Wide\tWide\r\n");

  qvt::PrinterType = 1;
  Printer().received.clear();
  shown_messages.clear();
  Answer("c", {"", "4", "", "4"});
  EXPECT_TRUE(Print());
  EXPECT_FALSE(WasShown(8));
  EXPECT_NE(Received().find(Esc("&a0L") + "Wide" + Esc("&a130L") + "Wide" + Esc("&a260L") + "Wide" +
                            Esc("&a390L") + "Wide"),
            std::string::npos);
}

class SpooledPrintRun : public qvttest::SpooledPrintRunTest {};

const std::string kSpooledJob = qvttest::SpooledSetUp() + "Ann Lee\r\n1 Elm St\r\n";

// With the queue in use the run goes into a new spool file in the program directory, which is
// closed at its end and handed to the queue (the queue link's tests hand it to the real
// PRQUEUE); the port gets nothing and is not probed.
TEST_F(SpooledPrintRun, EachRunWritesItsOwnSpoolFile) {
  for (const char* name : {"QVT/QVTPRINT.000", "QVT/QVTPRINT.001"}) {
    Answer("c");
    EXPECT_TRUE(Print());
    EXPECT_EQ(ReadFile(name), kSpooledJob);
    EXPECT_EQ(qvt::PrintChannel, 0);
    EXPECT_EQ(qvt::SpoolFileName, "");
  }
  EXPECT_EQ(Queued(), Tail("QVTPRINT.000") + Tail("QVTPRINT.001"));
  EXPECT_EQ(Received(), "");
}

// A wrong style mark is printed as typed with message 50: the run printed, and its spool file
// goes to the queue like any other.
TEST_F(SpooledPrintRun, ARunWithAWrongStyleMarkIsHandedOver) {
  OpenFile({{"BAD", {"a~9"}}});
  Answer("c");
  EXPECT_TRUE(Print());
  EXPECT_TRUE(Showing(50));
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.000"), qvttest::SpooledSetUp() + "a~9\r\n\r\n");
  EXPECT_EQ(Queued(), Tail("QVTPRINT.000"));
  EXPECT_EQ(qvt::SpoolFileName, "");
}

// A run cancelled by a key keeps what it wrote, the form feed of the cancel last, and hands
// nothing to the queue.
TEST_F(SpooledPrintRun, ACancelledRunLeavesItsFileUnqueued) {
  Answer("c");
  script->Type("x").Pause(1).Key(keys::kEsc);
  EXPECT_TRUE(Print());
  EXPECT_TRUE(Showing(7));
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.000"), qvttest::SpooledSetUp() + "Ann Lee\r\n\f");
  EXPECT_EQ(Queued(), "");
  EXPECT_EQ(qvt::PrintChannel, 0);
  EXPECT_EQ(qvt::SpoolFileName, "");
}

// With QVTPRINT.000 to .999 all there, the run does not start and says why; no old spool
// file is overwritten.
TEST_F(SpooledPrintRun, AllSpoolNamesTakenRefusesTheRun) {
  char name[32];
  for (int n = 0; n <= 999; ++n) {
    std::snprintf(name, sizeof name, "QVT/QVTPRINT.%03d", n);
    WriteFile(name, "old");
  }
  Answer("c");
  EXPECT_TRUE(Print());
  EXPECT_TRUE(Showing(33));
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.000"), "old");
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.999"), "old");
  EXPECT_EQ(qvt::PrintChannel, 0);
}

}  // namespace
