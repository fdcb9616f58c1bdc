// The print run on the record screen of the shipped program, over a small label file, with
// LPT1 on the simulated printer; keys come from the headless script.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/mcb.h"
#include "platform/printer.h"
#include "printer_fixture.h"
#include "qvt/printing/printrun.h"
#include "records_fixture.h"

namespace qvttest {

// A run of the record screen's print command over a small file, and what it must send: the
// runs by which a print job started without the screen is held to the print box's.
struct PrintCase {
  const char* name;
  int16_t printer_type;
  std::vector<std::string> layout;  // as UseLayout takes it
  std::vector<Record> records;
  int16_t current;                  // the record on the screen; its key names it to a program
  std::vector<int16_t> marked;      // empty: the current record is printed
  std::vector<std::string> values;  // the print box's run values as typed ("" keeps one)
  const std::string* golden;        // the print tests' stream, else how the set-up begins
  std::string set_up = {};
};

inline std::vector<PrintCase> PrintCases() {
  using print_goldens::Chr;
  using print_goldens::Esc;
  std::vector<Record> nine, twenty_five;
  for (char c = '1'; c <= '9'; ++c)
    nine.push_back({std::string("K") + c, {std::string("R") + c, "x"}});
  for (int n = 0; n < 25; ++n)
    twenty_five.push_back({"K" + std::to_string(10 + n), {"L" + std::to_string(n)}});
  std::vector<int16_t> all25;
  for (int16_t n = 1; n <= 25; ++n) all25.push_back(n);
  const std::vector<std::string> ten_wide = {"10", "02", "05", "01", "02", "01", "00", "1"};
  const std::string laserjet_bold_underlined = Esc("E") + Esc("&l0O") + Esc("(10U") + Esc("(s0P") +
                                               Esc("(s10.00h12.0v") + Esc("(s0S") + Esc("(s3B") +
                                               Esc("(s3T") + Esc("&d3D");
  const std::string epson_italic_elite = Esc("@") + Esc("l") + Chr(3) + Esc("!") + Chr(4);
  return {
      {"current record, 3 copies, 2 across",
       0,
       ten_wide,
       {{"LEE", {"Ann Lee", "1 Elm St"}}},
       1,
       {},
       {"", "3", "", "2"},
       &print_goldens::kCurrentRecordThreeCopiesTwoAcross},
      {"marked 2, 5, 9, 2 copies, 4 across",
       0,
       ten_wide,
       nine,
       4,
       {2, 5, 9},
       {"", "2", "", "4"},
       &print_goldens::kMarkedTwoFiveNineTwoCopiesFourAcross},
      {"LaserJet, 7 copies of one label, 4 across as stored",
       1,
       {"10", "06", "05", "02", "02", "01", "00", "4"},
       {{"LEE", {"Ann", "", "", "", "", "6"}}},
       1,
       {},
       {"", "7"},
       &print_goldens::kLaserJetSevenLabelsFourAcross},
      {"LaserJet, 100 marked labels filling pages, copies as stored",
       1,
       {"10", "06", "00", "02", "00", "04", "00", "1"},
       twenty_five,
       1,
       all25,
       {},
       &print_goldens::kLaserJetHundredLabels},
      {"LaserJet, landscape as stored",
       1,
       {"10", "10", "00", "30", "00", "03", "80", "1"},
       {{"A", {"A"}}},
       1,
       {},
       {},
       &print_goldens::kLaserJetLandscapeThreeLabels},
      {"Epson, margin 3, italic underlined elite, 3 across, marked",
       0,
       {"12", "02", "05", "01", "02", "01", "00", "1"},
       nine,
       2,
       {3, 4},
       {"3", "2", "62", "3"},
       nullptr,
       epson_italic_elite},
      {"Epson, margin 3, italic underlined elite, 3 across, the current of several",
       0,
       {"12", "02", "05", "01", "02", "01", "00", "1"},
       nine,
       7,
       {},
       {"3", "2", "62", "3"},
       nullptr,
       epson_italic_elite},
      {"LaserJet, bold underlined, the current of several",
       1,
       {"20", "03", "02", "01", "04", "01", "00", "1"},
       nine,
       6,
       {},
       {"", "5", "41", "2"},
       nullptr,
       laserjet_bold_underlined},
      {"LaserJet, margin 0, bold underlined, marked",
       1,
       {"20", "03", "02", "01", "04", "01", "00", "1"},
       nine,
       6,
       {1, 9},
       {"0", "5", "41", "2"},
       nullptr,
       laserjet_bold_underlined},
  };
}

class PrintRunTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    pc::Machine().lpt[0].target = "sim";
    pc::printer::Reset();
    // Ten wide, two lines, margin 5, one line between rows, two between columns, style 0.
    UseLayout({"10", "02", "05", "01", "02", "01", "00", "1"});
  }
  // The layout fields 2-7, 23 and 24, applied as selecting a file does.
  static void UseLayout(const std::vector<std::string>& values) {
    const int16_t fields[] = {2, 3, 4, 5, 6, 7, 23, 24};
    for (size_t i = 0; i < values.size(); ++i) qvt::SetField(fields[i], values[i]);
    qvt::ApplyLayout();
  }
  // The file, open on the record screen with record current on the screen.
  void OpenFile(const std::vector<Record>& records, int16_t current = 1) {
    MakeLabelFile("PRINT", records);
    OpenForCommands(current);
  }
  void Mark(const std::vector<int16_t>& records) {
    for (int16_t n : records)
      qvt::IndexAddresses[size_t(n)] = -std::abs(qvt::IndexAddresses[size_t(n)]);
  }

  // The answer to the print box's question (C current, M marked), then the four run values
  // in turn: an empty text keeps the value offered, any other replaces it. Each waits until
  // the program has taken the one before, as Ctrl+Enter is caught only while it waits.
  void Answer(const std::string& answer, const std::vector<std::string>& values = {}) {
    script->Pause(1).Type(answer + "\r");
    for (size_t i = 0; i < 4; ++i) Value(i < values.size() ? values[i] : "");
  }
  void Value(const std::string& text) {
    script->Pause(1);
    if (text.empty())
      script->Type("\r");
    else
      script->Type(text).Key(pc::keys::kCtrlEnter);  // the rest of the field cleared
  }
  // Runs the print run on the script; false when the script ran out while it waited.
  bool Print() { return Run(qvt::PrintRun); }
  // The bytes of the case's run through the print box, the file open with its current record.
  std::string PrintThroughTheBox(const PrintCase& c) {
    qvt::PrinterType = c.printer_type;
    UseLayout(c.layout);
    OpenFile(c.records, c.current);
    Mark(c.marked);
    Printer().received.clear();
    std::vector<std::string> typed = c.values;
    typed.resize(4);
    Answer(c.marked.empty() ? "c" : "m", typed);
    EXPECT_TRUE(Print());
    EXPECT_EQ(qvt::MsgNum, 0);
    return Received();
  }

  // Calls see with every key the script presses, before the program's own key traps.
  void OnKey(std::function<void(const pc::kbd::KeyEvent&)> see) {
    pc::kbd::KeyHook traps = pc::kbd::SetKeyHook({});
    pc::kbd::SetKeyHook([see, traps](const pc::kbd::KeyEvent& key) {
      see(key);
      return traps && traps(key);
    });
  }
  // Whether the pause box is on the screen: the first line of text 78 at row 12, column 43.
  static bool PauseBoxShown() {
    const std::string first = qvt::UiText[78].substr(0, qvt::UiText[78].find('~'));
    return Text(12, 43, int(first.size())) == first;
  }

  static pc::printer::Simulated& Printer() { return pc::printer::Sim(0); }
  static const std::string& Received() { return Printer().received; }
};

// The print run with the print queue in use, over a file of one label of two lines.
class SpooledPrintRunTest : public PrintRunTest {
 protected:
  void SetUp() override {
    PrintRunTest::SetUp();
    const uint16_t queue = pc::mcb::Allocate(1);
    ASSERT_NE(queue, 0);
    qvt::QueueSegment = int16_t(queue);
    // A stand-in for PRQUEUE that notes each command tail it is given.
    WriteFile("QVT/PRQUEUE.COM", "#!/bin/sh\nprintf '%s\\n' \"$*\" >>QUEUED.TXT\n");
    std::filesystem::permissions(Host("QVT/PRQUEUE.COM"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    OpenFile({{"LEE", {"Ann Lee", "1 Elm St"}}});
  }
  // The command tails the queue was given, one a line.
  std::string Queued() const { return ReadFile("QVT/QUEUED.TXT"); }
  static std::string Tail(const char* spool) {
    return std::string("C:\\QVT\\") + spool + "/ND /LPT1\n";
  }
};

// The Epson set-up of PrintRunTest's format into a spool file: no probe of the port.
inline std::string SpooledSetUp() {
  return print_goldens::kEpsonSetup.substr(0, print_goldens::kEpsonSetup.size() - 2);
}

}  // namespace qvttest
