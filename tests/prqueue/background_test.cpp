// Background printing: jobs taken up from the ring, read in chunks of 8192 bytes and printed
// at activations, abandoned on request, and the printer's state told through the status byte.
#include "platform/clock.h"
#include "tests/platform/dos_fixture.h"
#include "tests/prqueue/queue_fixture.h"

namespace queuetest {
namespace {

using prqueue::Background;
using prqueue::BackgroundPrint;
using prqueue::JobGoOn;
using prqueue::PrintSlot;
using prqueue::SlotTaken;
using prqueue::StatusByte;

// A job of 20000 bytes is read at file positions 1, 8193 and 16385: a job is taken up at one
// activation and printed from the next, one chunk each.
TEST_F(QueueTest, AJobIsReadInChunksOf8192BytesAndPrintedWhole) {
  const std::string bytes = Bytes(20000);
  WriteFile("QVT/JOB.TXT", bytes);
  Install("job.txt");
  struct Step {
    int32_t read_from;  // where the chunk of this activation was read, 0 when none was
    size_t chunk, printed;
  } steps[] = {{1, 8192, 0}, {8193, 8192, 8192}, {16385, 3616, 16384}, {0, 0, 20000}};
  for (const Step& step : steps) {
    const int32_t from = Background().next_position;
    BackgroundPrint();
    EXPECT_EQ(Printer().received.size(), step.printed);
    if (step.read_from == 0) {
      EXPECT_EQ(Background().job, -1);
      continue;
    }
    EXPECT_EQ(from, step.read_from);
    EXPECT_EQ(Background().next_position, step.read_from + 8192);
    EXPECT_EQ(Background().chunk, bytes.substr(size_t(step.read_from - 1), step.chunk));
  }
  EXPECT_EQ(Printer().received, bytes);
  EXPECT_FALSE(SlotTaken(queue, 0));  // freed when the job was taken up
  EXPECT_EQ(PrintSlot(queue), 1);
}

TEST_F(QueueTest, AnAbandonedJobStopsPrintingAndIsReadToItsEndUnprinted) {
  WriteFile("QVT/LONG.TXT", Bytes(30000));
  WriteFile("QVT/NEXT.TXT", "next job");
  Install("long.txt");
  EXPECT_EQ(Run("next.txt"), "File queued to PRQUEUE\r\n");
  BackgroundPrint();
  BackgroundPrint();
  ASSERT_EQ(Printer().received.size(), 8192u);
  EXPECT_EQ(Run("/C"), "");
  int activations = 0;
  while (Background().job >= 0 && activations < 10) BackgroundPrint(), ++activations;
  EXPECT_EQ(activations, 3);  // the three chunks left are dropped one at a time
  EXPECT_EQ(Printer().received, Bytes(8192));
  EXPECT_EQ(JobGoOn(queue), -1);
  for (int i = 0; i < 3; ++i) BackgroundPrint();
  EXPECT_EQ(Printer().received, Bytes(8192) + "next job");
}

// More than 186000 refusals in a row tell other programs that the printer is not ready; the
// first byte it takes clears that again. Counted here poll by poll, the threshold does not
// depend on how fast this machine polls.
TEST_F(QueueTest, TheNotReadyBitComesAfter186000PollsAndGoesWithTheFirstByte) {
  const fs::path device = root / "lp1";
  const struct {
    const char* what;
    std::string target;
    std::function<void(bool)> make_not_ready;
  } cases[] = {
      {"off line", "sim", [](bool off) { Printer().offline = off; }},
      // A status with error bits is no more ready than one busy.
      {"a fault", "sim", [](bool off) { Printer().fault = off; }},
      {"a device that is not there", "device:" + device.string(),
       [&](bool off) {
         if (off)
           fs::remove(device);
         else
           std::ofstream{device};
       }},
  };
  WriteFile("QVT/JOB.TXT", "abc");
  Install("job.txt");
  BackgroundPrint();  // takes up the job and reads its chunk
  size_t printed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pc::Machine().lpt[0].target = c.target;
    pc::printer::Reset();
    c.make_not_ready(true);
    for (int i = 0; i < 186000; ++i) prqueue::PollPrinter();
    EXPECT_EQ(StatusByte(queue) & prqueue::kNotReadyBit, 0);
    prqueue::PollPrinter();
    EXPECT_EQ(StatusByte(queue) & prqueue::kNotReadyBit, prqueue::kNotReadyBit);
    c.make_not_ready(false);
    prqueue::PollPrinter();
    EXPECT_EQ(StatusByte(queue), 0);
    EXPECT_EQ(Background().next_byte, ++printed);
  }
}

// An activation hands the printer the rest of its chunk at once. Where the printer refuses a
// byte partway, the byte is the next to print and counts as one refusal, as it would polled
// byte by byte; when the printer takes bytes again, the job goes on from it.
TEST_F(QueueTest, AChunkRefusedPartwayGoesOnFromTheRefusedByte) {
  const std::string bytes = Bytes(8192);
  WriteFile("QVT/JOB.TXT", bytes);
  Install("job.txt");
  BackgroundPrint();  // takes up the job and reads its chunk
  for (long after : {5000L, 1L, 0L}) {
    SCOPED_TRACE(after);
    const size_t before = Background().next_byte;
    Printer().paper_out_after = after;
    Printer().received.clear();
    pc::clock::UseReal();
    BackgroundPrint();
    EXPECT_EQ(Printer().received, bytes.substr(before, size_t(after)));
    EXPECT_EQ(Background().next_byte, before + size_t(after));
    EXPECT_GT(Background().not_ready, 0);
  }
  Printer().paper_out_after = -1;
  Printer().received.clear();
  prqueue::PollPrinter();
  EXPECT_EQ(Background().not_ready, 0);
  BackgroundPrint();
  EXPECT_EQ(Printer().received, bytes.substr(5001));
  EXPECT_EQ(Background().job, -1);
}

TEST_F(QueueTest, AnIdleCopyReachesAFilledSlotWithinFourActivations) {
  WriteFile("QVT/JOB.TXT", "x");
  for (int start = 0; start < 4; ++start) {
    SCOPED_TRACE(start);
    Install();
    prqueue::SetPrintSlot(queue, start);
    prqueue::FillSlot(queue, 2, "JOB.TXT", 0);
    int activations = 0;
    while (SlotTaken(queue, 2) && activations < 10) BackgroundPrint(), ++activations;
    EXPECT_LE(activations, 4);
    EXPECT_GE(Background().job, 0);
    prqueue::StartBackground(0);
  }
}

// Activations are asked for after more than 6 ticks: every 7th tick, counted from the last.
TEST_F(QueueTest, TheTimerTickActivatesTheBackgroundEverySeventhTick) {
  Install();
  std::vector<int> moves;
  for (int tick = 1; tick <= 21; ++tick) {
    const int before = PrintSlot(queue);
    prqueue::TimerTick();
    if (PrintSlot(queue) != before) moves.push_back(tick);
  }
  EXPECT_EQ(moves, (std::vector<int>{7, 14, 21}));
}

// An activation prints for 2 ticks and then gives the machine back: with the printer refusing
// every byte it polls on the real clock from its start until the count is 2 ticks on. Of a few
// activations the shortest counts, as a loaded machine may now and then hold one up past a tick.
TEST_F(QueueTest, AnActivationPrintsForTwoTicksOfTheClock) {
  WriteFile("QVT/JOB.TXT", "x");
  Install("job.txt");
  BackgroundPrint();  // takes up the job and reads its chunk
  Printer().offline = true;
  pc::clock::UseReal();
  int64_t shortest = INT64_MAX;
  for (int i = 0; i < 3; ++i) {
    const int64_t before = pc::clock::Serial();
    BackgroundPrint();
    const int64_t ticks = pc::clock::Serial() - before;
    EXPECT_GE(ticks, 2);
    shortest = std::min(shortest, ticks);
  }
  EXPECT_EQ(shortest, 2);
  EXPECT_EQ(Background().next_byte, 0u);  // still the job's first byte
}

// The queue-full bit is for the label program: it goes at the next activation while the copy
// is idle, and at the end of the job while one prints.
TEST_F(QueueTest, TheQueueFullBitGoesWhenTheRingMovesOn) {
  WriteFile("QVT/JOB.TXT", Bytes(20000));
  Install();
  prqueue::SetStatusBits(queue, prqueue::kQueueFullBit);
  BackgroundPrint();
  EXPECT_EQ(StatusByte(queue), 0);
  EXPECT_EQ(Run("job.txt"), "File queued to PRQUEUE\r\n");
  BackgroundPrint();  // takes it up
  prqueue::SetStatusBits(queue, prqueue::kQueueFullBit);
  BackgroundPrint();
  BackgroundPrint();
  EXPECT_EQ(StatusByte(queue), prqueue::kQueueFullBit);
  BackgroundPrint();
  EXPECT_EQ(Background().job, -1);
  EXPECT_EQ(StatusByte(queue), 0);
}

// A job whose file is gone when its turn comes is created empty and ends at once; a file
// removed while it prints is printed to its end from the open file; a name cut to 40
// characters opens the cut name.
TEST_F(QueueTest, MissingFilesEndTheirJobsAndTheNextOneGoesOn) {
  const std::string longer = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\LONGER.TXT";
  WriteFile("ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/LONGER.TXT", "never printed");
  WriteFile("QVT/GONE.TXT", "gone");
  WriteFile("QVT/BIG.TXT", Bytes(9000));
  Install();
  for (const std::string& file : {longer, std::string("GONE.TXT"), std::string("BIG.TXT")})
    EXPECT_EQ(Run(file), "File queued to PRQUEUE\r\n") << file;
  fs::remove(drive_c / "QVT/GONE.TXT");
  for (int i = 0; i < 4; ++i) BackgroundPrint();  // slot 0 idle, 1 and 2 end at once, 3 opens
  EXPECT_EQ(Printer().received, "");
  EXPECT_TRUE(fs::exists(drive_c / "ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/L"));
  EXPECT_EQ(fs::file_size(drive_c / "QVT/GONE.TXT"), 0u);
  ASSERT_GE(Background().job, 0);
  fs::remove(drive_c / "QVT/BIG.TXT");
  for (int i = 0; i < 3; ++i) BackgroundPrint();
  EXPECT_EQ(Printer().received, Bytes(9000));
  EXPECT_EQ(Background().job, -1);
}

// On a write-protected disk the open cannot create the missing file: the job ends all the same.
TEST_F(QueueTest, AJobGoneFromAWriteProtectedDiskEndsAtOnce) {
  const fs::path floppy = root / "a";
  fs::create_directories(floppy);
  std::ofstream(floppy / "GONE.TXT") << "gone";
  pc::Machine().drives['A'] = {floppy.string(), true};
  pc::dos::Reset();
  WriteFile("QVT/NEXT.TXT", "next");
  Install("a:gone.txt");
  EXPECT_EQ(Run("next.txt"), "File queued to PRQUEUE\r\n");
  fs::remove(floppy / "GONE.TXT");
  for (int i = 0; i < 4; ++i) BackgroundPrint();
  EXPECT_EQ(Printer().received, "next");
  EXPECT_FALSE(fs::exists(floppy / "GONE.TXT"));
}

// Each queued file is a job of its own at the port's target: a spool directory gets a file for
// each, even when the second follows the first at once.
TEST_F(QueueTest, EachQueuedFileIsAJobOfItsOwnAtThePortsTarget) {
  const fs::path spool = root / "spool";
  pc::Machine().lpt[1].target = "spool:" + spool.string();
  pc::printer::Reset();
  WriteFile("QVT/A.TXT", "first\r\n");
  WriteFile("QVT/B.TXT", Bytes(9000));
  Install("a.txt /lpt2");
  EXPECT_EQ(Run("b.txt /lpt2"), "File queued to PRQUEUE\r\n");
  for (int i = 0; i < 6; ++i) BackgroundPrint();
  std::vector<std::string> jobs;
  for (const auto& e : fs::directory_iterator(spool)) {
    std::ifstream in(e.path(), std::ios::binary);
    jobs.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(jobs.begin(), jobs.end(),
            [](const auto& a, const auto& b) { return a.size() < b.size(); });
  EXPECT_EQ(jobs, (std::vector<std::string>{"first\r\n", Bytes(9000)}));
}

// A spool directory on a disk that fills up: the printer reports a fault, the queue says it is
// not ready and prints nothing meanwhile; once there is room again the job goes on where it
// stopped, and no byte is lost. A read-only job file prints like any other.
TEST_F(QueueTest, AFullDiskUnderTheSpoolStopsTheJobUntilThereIsRoomAgain) {
  const fs::path spool = root / "full";
  dostest::SmallDisk disk(spool, 64);
  if (!disk.mounted) GTEST_SKIP() << "no small disk can be mounted here";
  std::ofstream(spool / "ballast", std::ios::binary) << std::string(56 * 1024, 'b');
  pc::Machine().lpt[0].target = "spool:" + spool.string();
  pc::printer::Reset();
  const std::string bytes = Bytes(20000);
  WriteFile("QVT/JOB.TXT", bytes);
  fs::permissions(drive_c / "QVT/JOB.TXT", fs::perms(0444));
  Install("job.txt");
  BackgroundPrint();
  BackgroundPrint();  // the first chunk goes out, and fills the disk
  for (int i = 0; i < 200000; ++i) prqueue::PollPrinter();
  EXPECT_EQ(StatusByte(queue), prqueue::kNotReadyBit);
  fs::remove(spool / "ballast");
  // Activation by activation, with polls of its own for the time an activation may take: the
  // clock of the test stands still.
  auto left = [] { return Background().next_byte < Background().chunk.size(); };
  for (int i = 0; i < 5 && Background().job >= 0; ++i) {
    for (int n = 0; n < 100000 && left(); ++n) prqueue::PollPrinter();
    if (left()) break;
    BackgroundPrint();
  }
  EXPECT_EQ(Background().job, -1);
  EXPECT_EQ(StatusByte(queue), 0);
  std::vector<std::string> jobs;
  for (const auto& e : fs::directory_iterator(spool)) {
    std::ifstream in(e.path(), std::ios::binary);
    jobs.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].size(), bytes.size());
  EXPECT_TRUE(jobs[0] == bytes);
}

}  // namespace
}  // namespace queuetest
