// FINDDXA: the resident queue found along the memory chain, and a spool file handed to it by
// running PRQUEUE through the command interpreter.
#include "qvt/printer/finddxa.h"

#include "common/queueblock.h"
#include "fixture.h"
#include "platform/machine.h"
#include "platform/mcb.h"
#include "platform/mcb_chain.h"
#include "platform/memory.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "prqueue/queueblock.h"
#include "prqueue/resident.h"
#include "qvt/app/reset.h"
#include "qvt/printer/printer.h"
#include "screen_reader.h"
#include "tests/prqueue/machine_fixture.h"

namespace {

// Checks the search for a resident queue and the hand-over of a spool file at three depths. The
// search tests write identification texts and signatures into emulated memory by hand and compare
// the segment that comes back. The hand-over tests let an echo program stand in for PRQUEUE, so
// that the command tail can be read off the screen. The link tests start the real program first
// and attach to its machine afterwards, so the queue has to be resident before the label program's
// side is set up and searches for it.
const std::string kId(common::ResidentId);

void Put(uint16_t segment, uint16_t offset, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    pc::mem::PokeByte(segment, uint16_t(offset + i), uint8_t(text[i]));
}

// Replaces the first two bytes by their complement to 255, so 'A' (65) becomes 190, and leaves the
// rest as it is. The id must have at least two characters.
std::string Inverted(std::string id) {
  for (size_t i = 0; i < 2; ++i) id[i] = char(255 - uint8_t(id[i]));
  return id;
}

uint16_t ProgramBlock() {
  return pc::mcb::chain::ClaimProgram(prqueue::kProgramParagraphs, "PROGRAM");
}

// A resident queue laid out as PRQUEUE lays it out.
uint16_t ResidentQueue() {
  // The block's own segment goes to PlaceResident, but the result is the data segment derived from
  // it, since that is what FindQueue is expected to return.
  uint16_t psp = ProgramBlock();
  prqueue::SetUpQueueBlock(prqueue::DataSegment(psp), "", 0);
  prqueue::PlaceResident(psp);
  return prqueue::DataSegment(psp);
}

// An identification text at offset at of a program block, and behind it the segment word.
uint16_t Record(const std::string& id, uint16_t at, uint16_t segment) {
  uint16_t psp = ProgramBlock();
  Put(psp, at, id);
  // The word lies 16 bytes after the start of the text, whatever the text's length: a text at
  // 0x180 has its segment at 0x190.
  pc::mem::PokeWord(psp, uint16_t(at + 16), segment);
  return psp;
}

// A segment whose offset 16 holds the signature.
uint16_t Signed() {
  uint16_t data = pc::mcb::Allocate(0x10);
  Put(data, 16, std::string(common::BlockSignature));
  return data;
}

class FindQueue : public qvttest::ProgramTest {};

TEST_F(FindQueue, OnlyAnInvertedIdWhoseBlockHoldsTheSignatureIsTheQueue) {
  struct Case {
    const char* what;
    std::function<uint16_t()> arrange;  // returns the segment the search must find, or 0
  } cases[] = {
      {"nothing resident", [] { return uint16_t(0); }},
      {"the queue as PRQUEUE lays it out", [] { return ResidentQueue(); }},
      {"a block with only the plain id is no queue",
       [] { return Record(kId, 0x200, Signed()), uint16_t(0); }},
      // On the PC the label program's own block, low in the chain, holds its inverted copy.
      {"a candidate without the signature is skipped, the next block searched",
       [] {
         // The inverted id is right but the segment it names holds no signature at offset 16, so
         // the search has to go on to the queue claimed after it.
         Record(Inverted(kId), 0x180, pc::mcb::Allocate(0x10));
         return ResidentQueue();
       }},
      {"a match at any place of a program's memory counts",
       [] {
         uint16_t data = Signed();
         // The text at 0x1234 puts the segment word at 0x1244, so the claimed block must reach
         // beyond 0x1245.
         Record(Inverted(kId), 0x1234, data);
         return data;
       }},
      {"after its first match a block is not searched further",
       [] {
         // The first match names segment 0 and fails. The second, at 0x400 with its word at 0x410,
         // would be valid by itself, so a result of 0 shows that the search left the block after
         // the first.
         uint16_t psp = Record(Inverted(kId), 0x180, 0);
         Put(psp, 0x400, Inverted(kId));
         pc::mem::PokeWord(psp, 0x410, Signed());
         return uint16_t(0);
       }},
      {"a data block is no program's memory",
       [] {
         // Text, distance and signature are all as a real queue has them; what differs is that the
         // block comes from Allocate and not from ClaimProgram.
         uint16_t data = pc::mcb::Allocate(0x40), queue = Signed();
         Put(data, 0x100, Inverted(kId));
         pc::mem::PokeWord(data, 0x110, queue);
         return uint16_t(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Boots anew for each case, or a queue left resident by an earlier one would be found by the
    // next.
    pc::BootForTest();
    const uint16_t expected = c.arrange();
    EXPECT_EQ(qvt::FindQueue(kId), expected);
  }
}

TEST_F(FindQueue, ADamagedChainEndsTheSearch) {
  const uint16_t queue = ResidentQueue();
  // The paragraph below a block is its memory control block, whose first byte is 'M' when more
  // blocks follow. 'X' is no valid mark. Putting 'M' back brings the queue into reach again, which
  // shows that the chain alone stopped the search.
  pc::mem::PokeByte(uint16_t(pc::mcb::ProgramSegment() - 1), 0, 'X');
  EXPECT_EQ(qvt::FindQueue(kId), 0);
  pc::mem::PokeByte(uint16_t(pc::mcb::ProgramSegment() - 1), 0, 'M');
  EXPECT_EQ(qvt::FindQueue(kId), queue);
}

// The hand-over with a stand-in for PRQUEUE that shows the command tail it was given.
class HandOver : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::filesystem::create_symlink("/bin/echo", Host("QVT/PRQUEUE.COM"));
    qvt::QueueSegment = int16_t(ResidentQueue());
    qvt::UiText[52] = " (queued as ";
    // 34 characters and 47 blanks make 81, the length the text must keep when the file name is
    // written into it.
    qvt::UiText[167] = "Print the current or marked labels" + std::string(47, ' ');
    qvt::AttrText = 0x1F;
    pc::video::SetCursorPosition(5, 0);
  }
  uint16_t Queue() const { return uint16_t(qvt::QueueSegment); }
};

TEST_F(HandOver, TheSpoolFileGoesToPrqueueAndItsNameShowsOnRow22) {
  qvt::PrinterPort = 2;
  std::string spool = "C:\\QVT\\QVTPRINT.000";
  qvt::RunQueueCommand(spool);
  EXPECT_EQ(qvttest::ScreenText(6, 1, 30), "C:\\QVT\\QVTPRINT.000/ND /LPT2  ");
  // The name appears without its directory. 34 + 12 + 12 + 1 gives 59 characters, leaving 20
  // blanks on the screen and 22 in the text.
  const std::string shown = "Print the current or marked labels (queued as QVTPRINT.000)";
  EXPECT_EQ(qvttest::ScreenText(22, 2, 79), shown + std::string(79 - shown.size(), ' '));
  EXPECT_EQ(qvttest::ScreenAttr(22, 1), 0x07);
  EXPECT_EQ(qvttest::ScreenAttr(22, 2), 0x1F);
  EXPECT_EQ(qvttest::ScreenAttr(22, 80), 0x1F);
  EXPECT_EQ(qvt::UiText[167], shown + std::string(81 - shown.size(), ' '));
  EXPECT_EQ(spool, "");
  EXPECT_EQ(qvt::MsgNum, 0);
}

TEST_F(HandOver, Text167KeepsItsLengthSoALongNameIsCut) {
  qvt::UiText[167] = "Print the current or marked labels" + std::string(6, ' ');
  std::string spool = "C:\\QVT\\QVTPRINT.123";
  qvt::RunQueueCommand(spool);
  // The text is 40 long, so after the 34 characters of the label just six of the addition fit: "
  // (queu".
  EXPECT_EQ(qvt::UiText[167], "Print the current or marked labels (queu");
  EXPECT_EQ(qvttest::ScreenText(22, 2, 42), "Print the current or marked labels (queu  ");
}

TEST_F(HandOver, AQueueFullAfterwardsPostsMessage51AndTheFileStaysUnqueued) {
  prqueue::SetStatusBits(Queue(), prqueue::kQueueFullBit);
  const std::string row22 = qvttest::ScreenRow(22);
  std::string spool = "C:\\QVT\\QVTPRINT.000";
  qvt::RunQueueCommand(spool);
  EXPECT_EQ(qvt::MsgNum, 51);
  EXPECT_EQ(qvttest::ScreenRow(22), row22);
  EXPECT_EQ(qvt::UiText[167].substr(34, 6), std::string(6, ' '));
  EXPECT_EQ(spool, "");
}

// The label program and the real PRQUEUE on one machine.
class QueueLink : public queuetest::QueueMachine {
 protected:
  void SetUp() override {
    QueueMachine::SetUp();
    std::filesystem::create_symlink(kProgram, home / "c/QVT/PRQUEUE.COM");
    ::setenv("QVT_HOME", home.c_str(), 1);
    ::setenv("QVT_MACHINE", (home / "machine.ini").c_str(), 1);
  }
  // The variables belong to the whole process and would otherwise reach later tests.
  void TearDown() override {
    ::unsetenv("QVT_HOME");
    ::unsetenv("QVT_MACHINE");
    QueueMachine::TearDown();
  }
  // The label program's side: the machine's memory and drive, its texts, no queue found yet.
  void StartLabelProgram() {
    Attach();
    pc::Machine().drives['C'].host = (home / "c").string();
    pc::dos::Reset();
    pc::dos::ChangeDir("C:\\QVT");
    qvt::ResetState();
    qvt::ProgramDir = "C:\\QVT\\";
    qvt::UiText[52] = " (queued as ";
    qvt::UiText[134] = "Printer at LPT2 not ready           ";
    qvt::UiText[135] = "Print queue ready                   ";
    qvt::UiText[167] = "Print the current or marked labels" + std::string(47, ' ');
  }
  // Writes through the host path but returns the DOS path that the command takes. A single digit n
  // keeps the extension at three characters.
  std::string Spool(int n, const std::string& bytes) {
    const std::string name = "QVTPRINT.00" + std::to_string(n);
    Write("c/QVT/" + name, bytes);
    return "C:\\QVT\\" + name;
  }
};

TEST_F(QueueLink, TheLabelProgramFindsTheQueueAndItPrintsTheSpoolFilesHandedToIt) {
  EXPECT_EQ(Prqueue({}).substr(0, 7), "PRQUEUE");
  StartLabelProgram();
  qvt::QueueSegment = int16_t(qvt::FindQueue(kId));
  ASSERT_NE(qvt::QueueSegment, 0);
  qvt::PrinterPort = 1;
  EXPECT_EQ(qvt::CheckPrinter(), 0);
  const std::string bytes = queuetest::Bytes(10000);
  std::string spool = Spool(0, bytes);
  qvt::RunQueueCommand(spool);
  EXPECT_EQ(qvt::MsgNum, 0);
  EXPECT_EQ(spool, "");
  // The label starts at column 2 and is 34 long, so the addition begins at column 36.
  EXPECT_EQ(qvttest::ScreenText(22, 36, 26), " (queued as QVTPRINT.000) ");
  // The queue prints in its own time, so the job is waited for.
  EXPECT_TRUE(Eventually([&] { return SpoolJobs() == std::vector<std::string>{bytes}; }));
  EXPECT_TRUE(std::filesystem::exists(home / "c/QVT/QVTPRINT.000"));  // neither deletes it
}

// The state on row 25 follows the queue's printer, not the label program's own port, and a
// queue whose next slot is taken leaves the spool file unqueued with message 51. The queue says
// its printer is not ready after it has refused long enough (background_test pins how long):
// here the bit is set as the queue sets it, and the queue itself clears it once the printer
// takes its bytes.
TEST_F(QueueLink, TheLabelProgramFollowsTheQueuesPrinterAndFindsItFull) {
  EXPECT_EQ(Prqueue({}).substr(0, 7), "PRQUEUE");
  StartLabelProgram();
  pc::Machine().lpt[1].target = "sim";  // the label program's own LPT2, ready
  pc::printer::Reset();
  qvt::ReadyStatus = pc::printer::kReady;
  const uint16_t queue = qvt::FindQueue(kId);
  ASSERT_NE(queue, 0);
  qvt::QueueSegment = int16_t(queue);
  qvt::PrinterPort = 2;  // the queue's device for it is not there
  std::string spool = Spool(0, "first\r\n");
  qvt::RunQueueCommand(spool);
  // Taken up, it holds the queue's printer and leaves its slot: four more fill the ring.
  ASSERT_TRUE(Eventually([&] { return !prqueue::SlotTaken(queue, 1); }));
  prqueue::SetStatusBits(queue, prqueue::kNotReadyBit);
  EXPECT_EQ(qvt::CheckPrinter(), 3);
  qvt::ForgetPrinterState();
  qvt::ShowPrinterState(0x70);
  EXPECT_EQ(qvttest::ScreenText(25, 43, 25), "Printer at LPT2 not ready");

  for (int n = 1; n <= 4; ++n) {
    spool = Spool(n, "more\r\n");
    qvt::RunQueueCommand(spool);
    EXPECT_EQ(qvt::MsgNum, 0) << n;
  }
  spool = Spool(5, "too many\r\n");
  qvt::RunQueueCommand(spool);
  EXPECT_EQ(qvt::MsgNum, 51);
  EXPECT_EQ(qvt::QueueFlag(1), -1);
  EXPECT_EQ(Prqueue({"/L"}).find("QVTPRINT.005"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(home / "c/QVT/QVTPRINT.005"));

  // The label program's own port goes off, the queue's printer comes: ready, and room again
  // once the first job has ended.
  pc::printer::Sim(1).offline = true;
  Write("lp2", "");
  ASSERT_TRUE(Eventually([] { return qvt::CheckPrinter() == 0 && qvt::QueueFlag(1) == 0; }));
  EXPECT_EQ(Read("lp2").substr(0, 7), "first\r\n");
  qvt::ShowPrinterState(0x70);
  EXPECT_EQ(qvttest::ScreenText(25, 43, 17), "Print queue ready");
}

}  // namespace
