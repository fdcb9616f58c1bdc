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
