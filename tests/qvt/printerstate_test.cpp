// Whether the printer is ready, asked of the printer itself or of the print queue, and the
// printer state on row 25.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "platform/machine.h"
#include "platform/mcb.h"
#include "platform/memory.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "qvt/printer/printer.h"
#include "qvt/state/state.h"

namespace {

class PrinterState : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    pc::Machine().lpt[0].target = "sim";
    pc::printer::Reset();
    qvt::ForgetPrinterState();
    qvt::PrinterPort = 1;
    qvt::ReadyStatus = pc::printer::kReady;
    qvt::UiText[133] = "Printer ready  ";
    qvt::UiText[134] = "Not ready: LPT1";
    qvt::UiText[135] = "Queue ready    ";
    queue = pc::mcb::Allocate(1);
    ASSERT_NE(queue, 0);
  }

  // Puts the print queue in use with this status byte in its block.
  void UseQueue(uint8_t status) {
    qvt::QueueSegment = int16_t(queue);
    pc::mem::PokeByte(queue, 6, status);
  }

  static std::string StateText() {
    std::string out;
    for (int col = 43; col < 58; ++col) out += char(pc::video::Page()[24 * 160 + (col - 1) * 2]);
    return out;
  }
  static uint8_t StateAttr() { return pc::video::Page()[24 * 160 + 42 * 2 + 1]; }
  static void Scribble() {
    for (int col = 43; col < 58; ++col) pc::video::Page()[24 * 160 + (col - 1) * 2] = '#';
  }

  uint16_t queue = 0;
};

TEST_F(PrinterState, QueueFlagReadsOneBitOfTheQueueStatusByte) {
  UseQueue(0x02);  // full, its printer ready
  EXPECT_EQ(qvt::QueueFlag(0), 0);
  EXPECT_EQ(qvt::QueueFlag(1), -1);
  UseQueue(0x81);
  EXPECT_EQ(qvt::QueueFlag(0), -1);
  EXPECT_EQ(qvt::QueueFlag(1), 0);
  EXPECT_EQ(qvt::QueueFlag(7), -1);
}

// Direct printing compares the port's status byte with the calibrated ready byte; with the
// queue in use only the queue's printer-not-ready bit counts, whatever the port says.
TEST_F(PrinterState, CheckPrinterAsksThePrinterOrTheQueue) {
  struct Case {
    const char* name;
    bool offline;
    int16_t ready_status;
    int queue_status;  // -1 no queue
    int16_t expected;
  };
  const Case cases[] = {
      {"ready printer", false, pc::printer::kReady, -1, 0},
      {"printer off line", true, pc::printer::kReady, -1, 3},
      {"ready byte calibrated to another value", false, 0x10, -1, 3},
      {"off-line byte calibrated as ready", true, 0x08, -1, 0},
      {"queue's printer ready, port off line", true, pc::printer::kReady, 0x00, 0},
      {"queue full but its printer ready", false, pc::printer::kReady, 0x02, 0},
      {"queue's printer not ready, port ready", false, pc::printer::kReady, 0x01, 3},
  };
  for (const Case& c : cases) {
    pc::printer::Sim(0).offline = c.offline;
    qvt::ReadyStatus = c.ready_status;
    qvt::QueueSegment = 0;
    if (c.queue_status >= 0) UseQueue(uint8_t(c.queue_status));
    EXPECT_EQ(qvt::CheckPrinter(), c.expected) << c.name;
  }
}

TEST_F(PrinterState, WritesTheStateOnlyWhenItChanges) {
  qvt::ShowPrinterState(0x1E);
  EXPECT_EQ(StateText(), "Printer ready  ");
  EXPECT_EQ(StateAttr(), 0x1E);

  // No change: the row is left alone, so what covers it stays.
  Scribble();
  qvt::ShowPrinterState(0x1E);
  EXPECT_EQ(StateText(), std::string(15, '#'));

  pc::printer::Sim(0).offline = true;
  qvt::ShowPrinterState(0x1E);
  EXPECT_EQ(StateText(), "Not ready: LPT1");
  Scribble();
  qvt::ShowPrinterState(0x1E);
  EXPECT_EQ(StateText(), std::string(15, '#'));

  pc::printer::Sim(0).offline = false;
  qvt::ShowPrinterState(0x1E);
  EXPECT_EQ(StateText(), "Printer ready  ");
}

TEST_F(PrinterState, WithTheQueueTheStateFollowsTheQueuesPrinter) {
  UseQueue(0x00);
  qvt::ShowPrinterState(7);
  EXPECT_EQ(StateText(), "Queue ready    ");
  UseQueue(0x01);
  qvt::ShowPrinterState(7);
  EXPECT_EQ(StateText(), "Not ready: LPT1");
}

// A program start forgets what was shown: the first call after it always writes.
TEST_F(PrinterState, FirstCallAfterAStartWrites) {
  qvt::ShowPrinterState(7);
  Scribble();
  qvt::ForgetPrinterState();
  qvt::ShowPrinterState(7);
  EXPECT_EQ(StateText(), "Printer ready  ");
}

}  // namespace
