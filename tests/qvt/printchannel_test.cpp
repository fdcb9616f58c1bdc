// The print channel: the port opened raw or a spool file for the queue, the spool names, and
// strings written up to the first device error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/speaker.h"
#include "printer_fixture.h"
#include "console/machine.h"

namespace {

class PrintChannel : public qvttest::SimPrinterTest {
 protected:
  static std::vector<int> Frequencies() {
    std::vector<int> out;
    for (const auto& note : pc::speaker::Notes()) out.push_back(note.frequency);
    return out;
  }
};

TEST_F(PrintChannel, NextSpoolNameTakesTheFirstNameNotThere) {
  EXPECT_EQ(qvt::NextSpoolName("QVTPRINT", "C:\\QVT\\"), "C:\\QVT\\QVTPRINT.000");
  WriteFile("QVT/QVTPRINT.000", "");
  WriteFile("QVT/QVTPRINT.001", "");
  EXPECT_EQ(qvt::NextSpoolName("QVTPRINT", "C:\\QVT\\"), "C:\\QVT\\QVTPRINT.002");
  std::filesystem::remove(Host("QVT/QVTPRINT.001"));
  WriteFile("QVT/QVTPRINT.002", "");
  EXPECT_EQ(qvt::NextSpoolName("QVTPRINT", "C:\\QVT\\"), "C:\\QVT\\QVTPRINT.001");
}

// QVTPRINT.999 is the last name; with every name taken no spool file is opened, and none of
// the old ones is touched.
TEST_F(PrintChannel, AllThousandSpoolNamesTakenOpensNothing) {
  char name[32];
  for (int n = 0; n <= 998; ++n) {
    std::snprintf(name, sizeof name, "QVT/QVTPRINT.%03d", n);
    WriteFile(name, "old job");
  }
  qvt::QueueSegment = 0x1234;
  qvt::PrintChannel = qvt::OpenPrintChannel();
  ASSERT_NE(qvt::PrintChannel, 0);
  EXPECT_EQ(qvt::SpoolFileName, "C:\\QVT\\QVTPRINT.999");
  qvt::ClosePrintChannel();
  EXPECT_EQ(qvt::OpenPrintChannel(), 0);
  EXPECT_EQ(qvt::SpoolFileName, "");
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.000"), "old job");
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.998"), "old job");
}

TEST_F(PrintChannel, WithTheQueueTheChannelIsANewSpoolFile) {
  WriteFile("QVT/QVTPRINT.000", "old job");
  qvt::QueueSegment = 0x1234;
  qvt::PrintChannel = qvt::OpenPrintChannel();
  ASSERT_NE(qvt::PrintChannel, 0);
  EXPECT_EQ(qvt::SpoolFileName, "C:\\QVT\\QVTPRINT.001");
  EXPECT_EQ(qvt::SendToPrinter(qvt::PrintChannel, "label\r\n"), 0);
  qvt::ClosePrintChannel();
  EXPECT_EQ(qvt::PrintChannel, 0);
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.001"), "label\r\n");
  EXPECT_EQ(ReadFile("QVT/QVTPRINT.000"), "old job");
  EXPECT_EQ(Received(), "");
}

// Straight to the port every byte passes as it is: no line ends added, none translated.
TEST_F(PrintChannel, DirectPrintingWritesThePortRaw) {
  qvt::PrintChannel = qvt::OpenPrintChannel();
  ASSERT_NE(qvt::PrintChannel, 0);
  EXPECT_EQ(qvt::SpoolFileName, "");
  const std::string bytes("A\nB\r\x1a\x00\xff", 7);
  EXPECT_EQ(qvt::SendToPrinter(qvt::PrintChannel, bytes), 0);
  EXPECT_EQ(qvt::SendToPrinter(qvt::PrintChannel, ""), 0);
  EXPECT_EQ(Received(), bytes);
}

// Paper out in the middle of a string: the bytes before it are out, the rest is not sent,
// the fault is trapped with effect 6 and the program's own handler never hears of it.
TEST_F(PrintChannel, PaperOutStopsTheStringAtTheFailingByte) {
  qvt::PrintChannel = qvt::OpenPrintChannel();
  Printer().paper_out_after = 3;
  pc::speaker::Clear();
  EXPECT_EQ(qvt::SendToPrinter(qvt::PrintChannel, "ABCDEF"), -1);
  EXPECT_EQ(qvt::PrintFault, -1);
  EXPECT_EQ(Received(), "ABC");
  EXPECT_TRUE(errors.empty());
  const std::vector<int> sounded = Frequencies();
  pc::speaker::Clear();
  console::PlayEffect(6);
  EXPECT_FALSE(sounded.empty());
  EXPECT_EQ(sounded, Frequencies());

  // The next string starts with the fault cleared, and goes out once the paper is back.
  Printer().paper_out_after = -1;
  EXPECT_EQ(qvt::SendToPrinter(qvt::PrintChannel, "GH"), 0);
  EXPECT_EQ(qvt::PrintFault, 0);
  EXPECT_EQ(Received(), "ABCGH");
}

TEST_F(PrintChannel, EveryDeviceErrorIsTrapped) {
  qvt::PrintChannel = qvt::OpenPrintChannel();
  for (auto fault : {&pc::printer::Simulated::offline, &pc::printer::Simulated::fault}) {
    Printer() = {};
    Printer().*fault = true;
    EXPECT_EQ(qvt::SendToPrinter(qvt::PrintChannel, "X"), -1);
    EXPECT_EQ(Received(), "");
  }
  // A spool file whose disk is no longer ready after it was opened.
  qvt::ClosePrintChannel();
  qvt::QueueSegment = 0x1234;
  qvt::PrintChannel = qvt::OpenPrintChannel();
  pc::dos::SetDriveFault('C' - 'A', pc::dos::DriveFault::NotReady);
  EXPECT_EQ(qvt::SendToPrinter(qvt::PrintChannel, "X"), -1);
  pc::dos::SetDriveFault('C' - 'A', pc::dos::DriveFault::None);
  EXPECT_TRUE(errors.empty());
}

// Errors that are not the printer's go on to the program's handler, and the trap is gone
// after the call.
TEST_F(PrintChannel, OtherErrorsReachTheProgramsHandler) {
  GoOnAfterErrors();
  EXPECT_EQ(qvt::SendToPrinter(99, "X"), 0);
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrBadFileNumber});
  qvt::PrintChannel = qvt::OpenPrintChannel();
  Printer().offline = true;
  errors.clear();
  pc::dos::Write(qvt::PrintChannel, "Y", 1);
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrDeviceTimeout});
}

}  // namespace
