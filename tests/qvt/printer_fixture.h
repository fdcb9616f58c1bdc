// The label program on a fresh machine whose LPT1 is the simulated printer of the tests,
// with the bytes it received and the Epson and LaserJet strings written out readably.
#pragma once

#include <string>

#include "fixture.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "qvt/printer/channel.h"
#include "qvt/printer/printer.h"
#include "qvt/state/state.h"
#include "tests/print_goldens.h"

namespace qvttest {

class SimPrinterTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    pc::Machine().lpt[0].target = "sim";
    pc::printer::Reset();
    qvt::PrinterPort = 1;
    qvt::ReadyStatus = pc::printer::kReady;
  }
  static pc::printer::Simulated& Printer() { return pc::printer::Sim(0); }
  static const std::string& Received() { return Printer().received; }
};

using print_goldens::Chr;
using print_goldens::Esc;

}  // namespace qvttest
