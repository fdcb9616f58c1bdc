// The runs of PRQUEUE: installation, and the later runs that queue, list, cancel and remove.
#include "platform/memory.h"
#include "platform/vectors.h"
#include "tests/prqueue/queue_fixture.h"

namespace queuetest {
namespace {

using prqueue::AddSlot;
using prqueue::SlotName;
using prqueue::SlotTaken;
using prqueue::StatusByte;

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

const char* const kBanner = "PRQUEUE  Background printing for LPT1 and LPT2, version 1.00";
const char* const kOptions =
    "Options: /LPT1 (default), /LPT2, /R (Remove), /L (List), /C[n] (Cancel)";

// The block as the label program reads it: the signature at 16, the status byte at 6.
TEST_F(QueueTest, InstallationSetsUpTheBlockWithTheFileInSlotZero) {
  WriteFile("QVT/FILE.TXT", "x");
  Install("file.txt /lpt2");
  std::string head;
  for (uint16_t i = 6; i < 30; ++i) head += char(pc::mem::PeekByte(queue, i));
  EXPECT_EQ(head, std::string("\0DATAXCHG\xFEQueueBlockSign", 24));
  EXPECT_EQ(pc::mem::PeekWord(queue, 34), 0xFFFF);
  EXPECT_EQ(pc::mem::PeekWord(queue, 240), 0);
  EXPECT_EQ(pc::mem::PeekWord(queue, 242), 0);
  EXPECT_EQ(SlotName(queue, 0), "FILE.TXT");
  EXPECT_EQ(pc::mem::PeekWord(queue, 112), 1);
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(SlotTaken(queue, k));
  // The identification record: the id with its first two bytes inverted, the segment 16 on.
  EXPECT_EQ(pc::mem::PeekByte(psp, 0x103), 255 - 'P');
  EXPECT_EQ(pc::mem::PeekByte(psp, 0x104), 255 - 'r');
  EXPECT_EQ(pc::mem::PeekByte(psp, 0x105), 'Q');
  EXPECT_EQ(pc::mem::PeekWord(psp, 0x113), queue);
  EXPECT_EQ(prqueue::FindResident(), psp);
}

TEST_F(QueueTest, InstallationWritesItsBannerAndOptionsAndWhetherTheFileIsMissing) {
  WriteFile("QVT/FILE.TXT", "x");
  struct Case {
    const char* tail;
    std::string lines;
    bool queued;
  } cases[] = {
      {"", Lines({kBanner, kOptions}), false},
      {"file.txt", Lines({kBanner, kOptions}), true},
      {"nofile.txt /r /l /c", Lines({kBanner, kOptions, "File not found"}), false},
      {"nofile.txt /nd", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    uint16_t block = pc::mcb::chain::ClaimProgram(prqueue::kProgramParagraphs, "PRQUEUE");
    uint16_t q = prqueue::DataSegment(block);
    EXPECT_EQ(prqueue::SetUpInstallation(prqueue::ReadCommandLine(c.tail), q), c.lines);
    EXPECT_EQ(SlotTaken(q, 0), c.queued);
  }
}

TEST_F(QueueTest, AListShowsEachWaitingJobWithItsPort) {
  WriteFile("QVT/QVTPRINT.000", "x");
  WriteFile("QVT/B.TXT", "x");
  Install("C:\\QVT\\QVTPRINT.000/ND /LPT2");
  EXPECT_EQ(Run("/L"), Lines({" 1. C:\\QVT\\QVTPRINT.000  (LPT2)", "Job(s) waiting"}));
  EXPECT_EQ(Run("b.txt"), Lines({"File queued to PRQUEUE"}));
  EXPECT_EQ(Run("/l/nd"), Lines({" 1. C:\\QVT\\QVTPRINT.000  (LPT2)", " 2. B.TXT  (LPT1)"}));
  EXPECT_EQ(Run("/C1"), "");
  EXPECT_EQ(Run("/C2 /ND"), "");
  EXPECT_EQ(Run("/L"), Lines({"Queue empty"}));
  EXPECT_EQ(Run(""), Lines({"File not found"}));
  EXPECT_EQ(Run("missing.txt"), Lines({"File not found"}));
}

// /C1 to /C4 free the slot of the job with that number (as the list shows it), and only that.
TEST_F(QueueTest, CancelWithAJobNumberFreesThatWaitingJobAlone) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    Install();
    for (int k = 0; k < 4; ++k) prqueue::FillSlot(queue, k, "JOB" + std::to_string(k + 1), 0);
    EXPECT_EQ(Run("/C" + std::to_string(n)), "");
    for (int k = 0; k < 4; ++k) EXPECT_EQ(SlotTaken(queue, k), k != n - 1) << k;
    EXPECT_EQ(prqueue::JobGoOn(queue), -1);
  }
}

TEST_F(QueueTest, CancelWithoutAWaitingJobNumberAbandonsTheJobPrinting) {
  Install();
  for (const char* tail : {"/C", "/C5", "/c0"}) {
    prqueue::SetJobGoOn(queue, -1);
    EXPECT_EQ(Run(tail), "") << tail;
    EXPECT_EQ(prqueue::JobGoOn(queue), 0) << tail;
  }
}

// Files go into the slot after the one that took the last; the job printing has left its
// slot. Which of five files queued while the printer is offline finds the queue full depends
// on where the background printer stands.
TEST_F(QueueTest, FiveFilesQueuedWhileThePrinterIsOffline) {
  for (const char* name : {"1", "2", "3", "4", "5"}) WriteFile("QVT/F" + std::string(name), name);
  Printer().offline = true;
  struct Case {
    const char* what;
    int idle_before, after_four;  // activations before the first file, after the fourth
    const char* fifth;
    bool full;
  } cases[] = {
      {"no activation: the four wait in slots 1, 2, 3 and 0", 0, 0, "Queue full", true},
      {"F1 in slot 1 has started: its slot takes the fifth", 1, 1, "File queued to PRQUEUE", false},
      {"F4 in slot 0 has started, but slot 1 is next", 0, 1, "Queue full", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install();
    for (int i = 0; i < c.idle_before; ++i) prqueue::BackgroundPrint();
    for (const char* file : {"F1", "F2", "F3", "F4"})
      EXPECT_EQ(Run(file), Lines({"File queued to PRQUEUE"}));
    // An activation takes up the job it finds, which then cannot print.
    for (int i = 0; i < c.after_four; ++i) prqueue::BackgroundPrint();
    EXPECT_EQ(Run("F5"), Lines({c.fifth}));
    EXPECT_EQ((StatusByte(queue) & prqueue::kQueueFullBit) != 0, c.full);
    EXPECT_EQ(SlotName(queue, 1), c.full ? "F1" : "F5");
    EXPECT_EQ(AddSlot(queue), c.full ? 0 : 1);
    prqueue::StartBackground(0);
  }
}

TEST_F(QueueTest, ThePrinterNotReadyFollowsEveryMessageButNotAQuietRun) {
  WriteFile("QVT/FILE.TXT", "x");
  Install();
  prqueue::SetStatusBits(queue, prqueue::kNotReadyBit);
  EXPECT_EQ(Run("file.txt"), Lines({"File queued to PRQUEUE", "Printer not ready"}));
  EXPECT_EQ(Run("/L"), Lines({" 2. FILE.TXT  (LPT1)", "Job(s) waiting", "Printer not ready"}));
  EXPECT_EQ(Run("/L /ND"), Lines({" 2. FILE.TXT  (LPT1)"}));
  EXPECT_EQ(Run("file.txt /nd"), "");
  EXPECT_EQ(Run("/C2"), "");
}

// A name of 40 characters fills the slot without a terminator; a longer one is cut.
TEST_F(QueueTest, ANameFillsItsFortyBytesAndALongerOneIsCut) {
  const std::string forty = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEF.TXT";
  const std::string longer = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\LONGER.TXT";
  ASSERT_EQ(forty.size(), 40u);
  WriteFile("ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEF.TXT", "x");
  WriteFile("ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/LONGER.TXT", "x");
  Install();
  EXPECT_EQ(Run(forty), Lines({"File queued to PRQUEUE"}));
  EXPECT_EQ(Run(longer), Lines({"File queued to PRQUEUE"}));
  std::string slot;
  for (uint16_t i = 0; i < 42; ++i) slot += char(pc::mem::PeekByte(queue, uint16_t(72 + 42 + i)));
  EXPECT_EQ(slot, forty + std::string(2, '\0'));  // then the port word: LPT1
  EXPECT_EQ(SlotName(queue, 2), longer.substr(0, 40));
}

// Removal gives each interrupt back the handler it had: here another resident's, loaded before
// the queue, whose block stays in memory (freeing the queue's block alone would leave the
// vectors at their power-on values).
TEST_F(QueueTest, RemovalIsRefusedWhileAnotherProgramHasTakenOverAnInterrupt) {
  const uint16_t earlier = pc::mcb::chain::ClaimProgram(0x40, "EARLIER");
  const pc::vec::FarAddress timer{earlier, 0x0120}, idle{earlier, 0x0140};
  pc::vec::Set(pc::vec::kTimerTick, timer);
  pc::vec::Set(pc::vec::kDosIdle, idle);
  Install();
  EXPECT_EQ(pc::vec::Get(pc::vec::kTimerTick), (pc::vec::FarAddress{psp, 0x0180}));
  EXPECT_EQ(pc::vec::Get(pc::vec::kDosIdle), (pc::vec::FarAddress{psp, 0x01A0}));
  for (uint8_t taken : {pc::vec::kTimerTick, pc::vec::kDosIdle}) {
    SCOPED_TRACE(int(taken));
    const pc::vec::FarAddress ours = pc::vec::Get(taken), other{0x3000, 0x0042};
    pc::vec::Set(taken, other);
    prqueue::SetStatusBits(queue, prqueue::kNotReadyBit);
    EXPECT_EQ(Run("/R"), Lines({"Unable to remove, suggest reboot!", "Printer not ready"}));
    EXPECT_EQ(Run("/R /ND"), "");
    EXPECT_EQ(pc::vec::Get(taken), other);
    EXPECT_EQ(prqueue::FindResident(), psp);
    prqueue::ClearStatusBits(queue, prqueue::kNotReadyBit);
    pc::vec::Set(taken, ours);
  }
  EXPECT_EQ(Run("/r"), Lines({"PRQUEUE removed"}));
  EXPECT_EQ(pc::vec::Get(pc::vec::kTimerTick), timer);
  EXPECT_EQ(pc::vec::Get(pc::vec::kDosIdle), idle);
  EXPECT_NE(pc::mem::PeekWord(uint16_t(psp - 1), 1), psp);
  EXPECT_EQ(prqueue::FindResident(), 0);
}

// The search looks at the record's own place in program blocks only, and never at this run.
// This run's block is given the program's size, so that only its being this run's keeps the
// record in it from being found.
TEST_F(QueueTest, OnlyAProgramBlockOtherThanTheRunsOwnIsTheResidentCopy) {
  ASSERT_TRUE(pc::mcb::Resize(pc::mcb::ProgramSegment(), prqueue::kProgramParagraphs));
  prqueue::PlaceResident(pc::mcb::ProgramSegment());  // this run's own block
  uint16_t data = pc::mcb::chain::Claim(pc::mcb::ProgramSegment(), prqueue::kProgramParagraphs);
  prqueue::PlaceResident(uint16_t(data));  // a data block of this run
  EXPECT_EQ(prqueue::FindResident(), 0);
  uint16_t first = pc::mcb::chain::ClaimProgram(prqueue::kProgramParagraphs, "OTHER");
  Install();
  EXPECT_EQ(prqueue::FindResident(), psp);
  prqueue::PlaceResident(first);
  EXPECT_EQ(prqueue::FindResident(), first);
}

}  // namespace
}  // namespace queuetest
