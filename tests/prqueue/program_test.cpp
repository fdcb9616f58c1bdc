// The real PRQUEUE on a machine of its own: installed, it prints in the background from a
// process of its own; later runs queue, list and remove it.
#include <sys/stat.h>

#include "platform/vectors.h"
#include "tests/prqueue/queue_fixture.h"

namespace queuetest {
namespace {

const std::string kInstalled =
    "PRQUEUE  Background printing for LPT1 and LPT2, version 1.00\r\n"
    "Options: /LPT1 (default), /LPT2, /R (Remove), /L (List), /C[n] (Cancel)\r\n";

TEST_F(QueueMachine, TheFirstRunStaysResidentAndPrintsEachQueuedFileAsAJob) {
  const std::string first = Bytes(20000), second = "second job\r\n";
  Write("c/QVT/FIRST.TXT", first);
  Write("c/QVT/SECOND.TXT", second);
  EXPECT_EQ(Prqueue({"first.txt"}), kInstalled);
  std::vector<pid_t> residents = Residents();
  ASSERT_EQ(residents.size(), 1u);
  EXPECT_EQ(Prqueue({"SECOND.TXT"}), "File queued to PRQUEUE\r\n");
  EXPECT_TRUE(Eventually([&] {
    return SpoolJobs() == std::vector<std::string>{first, second};
  })) << SpoolJobs().size()
      << " jobs";
  EXPECT_EQ(Prqueue({"/L"}), "Queue empty\r\n");
  EXPECT_EQ(Prqueue({"/r"}), "PRQUEUE removed\r\n");
  EXPECT_TRUE(Ended(residents[0]));
  EXPECT_TRUE(Residents().empty());
  EXPECT_EQ(Read("c/QVT/SECOND.TXT"), second);  // printed files stay
}

// LPT2's device is missing: the queue's printer is not ready, which every message is followed
// by, until the device is there and takes the jobs.
TEST_F(QueueMachine, WaitingJobsAreListedWhileThePrinterIsOffAndPrintedOnceItIsBack) {
  Write("c/QVT/A.TXT", "first\r\n");
  Write("c/QVT/B.TXT", "second\r\n");
  EXPECT_EQ(Prqueue({"a.txt", "/lpt2"}), kInstalled);
  ASSERT_TRUE(Eventually([&] { return Prqueue({"/l"}).starts_with("Queue empty\r\n"); }));
  // The copy would tell it itself after 186000 refusals (counted where the polls are the
  // test's own); the test does not wait for this machine to poll that often.
  Attach();
  prqueue::SetStatusBits(prqueue::QueueBlockOf(prqueue::FindResident()), prqueue::kNotReadyBit);
  pc::mcb::EndProcess();
  EXPECT_EQ(Prqueue({"/l"}), "Queue empty\r\nPrinter not ready\r\n");
  EXPECT_EQ(Prqueue({"/LPT2", "B.TXT"}), "File queued to PRQUEUE\r\nPrinter not ready\r\n");
  EXPECT_EQ(Prqueue({"/L"}), " 2. B.TXT  (LPT2)\r\nJob(s) waiting\r\nPrinter not ready\r\n");
  EXPECT_EQ(Prqueue({"/L", "/ND"}), " 2. B.TXT  (LPT2)\r\n");
  Write("lp2", "");
  EXPECT_TRUE(Eventually([&] { return Read("lp2") == "first\r\nsecond\r\n"; })) << Read("lp2");
  EXPECT_EQ(Prqueue({"/l"}), "Queue empty\r\n");
  EXPECT_TRUE(SpoolJobs().empty());
}

// A resident process that is killed or told to stop leaves neither its memory nor its vectors
// behind: the next run installs afresh, and that copy can be removed.
TEST_F(QueueMachine, AResidentThatWasKilledOrStoppedLeavesNothingInTheWay) {
  Write("c/QVT/FILE.TXT", "printed\r\n");
  for (int sig : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(sig);
    EXPECT_EQ(Prqueue({}), kInstalled);
    std::vector<pid_t> residents = Residents();
    ASSERT_EQ(residents.size(), 1u);
    ASSERT_EQ(::kill(residents[0], sig), 0);
    ASSERT_TRUE(Ended(residents[0]));
    EXPECT_EQ(Prqueue({"file.txt"}), kInstalled);
    EXPECT_TRUE(Eventually([&] { return SpoolJobs().size() == 1; }));
    residents = Residents();
    ASSERT_EQ(residents.size(), 1u);
    Attach();
    EXPECT_NE(pc::vec::Get(pc::vec::kTimerTick).segment, 0xF000);  // the new copy's
    pc::mcb::EndProcess();
    EXPECT_EQ(Prqueue({"/R"}), "PRQUEUE removed\r\n");
    EXPECT_TRUE(Ended(residents[0]));
    Attach();
    EXPECT_EQ(pc::vec::Get(pc::vec::kTimerTick), (pc::vec::FarAddress{0xF000, 0xFEA5}));
    pc::mcb::EndProcess();
    fs::remove_all(home / "printed");
  }
}

// A link in C:\QVT that leads out of the drive is refused as a missing file, at installation
// and later; one that leads to a file on the drive is queued and printed.
TEST_F(QueueMachine, ALinkOutOfTheDriveIsNoFileAndALinkOnItIsPrinted) {
  Write("outside/SECRET.TXT", "never printed\r\n");
  fs::permissions(home / "outside/SECRET.TXT", fs::perms(0755));
  Write("c/DATA/LABELS.TXT", "printed\r\n");
  fs::create_symlink(home / "outside/SECRET.TXT", home / "c/QVT/OUT.TXT");
  fs::create_symlink("../DATA/LABELS.TXT", home / "c/QVT/IN.TXT");
  EXPECT_EQ(Prqueue({"out.txt"}), kInstalled + "File not found\r\n");
  EXPECT_EQ(Prqueue({"OUT.TXT"}), "File not found\r\n");
  EXPECT_EQ(Prqueue({"/L"}), "Queue empty\r\n");
  EXPECT_EQ(Prqueue({"IN.TXT"}), "File queued to PRQUEUE\r\n");
  EXPECT_TRUE(Eventually([&] { return SpoolJobs() == std::vector<std::string>{"printed\r\n"}; }))
      << SpoolJobs().size() << " jobs";
  EXPECT_EQ(Prqueue({"/r"}), "PRQUEUE removed\r\n");
}

TEST_F(QueueMachine, ALineOfTenThousandCharactersQueuesNothing) {
  Write("c/QVT/FILE.TXT", "x");
  const std::string junk(10000, 'f');
  EXPECT_EQ(Prqueue({junk}), kInstalled + "File not found\r\n");
  EXPECT_EQ(Prqueue({junk, "/LPT2"}), "File not found\r\n");
  EXPECT_EQ(Prqueue({"FILE.TXT" + junk}), "File not found\r\n");
  EXPECT_EQ(Prqueue({"/l"}), "Queue empty\r\n");
  EXPECT_EQ(Prqueue({"/r"}), "PRQUEUE removed\r\n");
}

// Idle, the resident copy wakes once a tick and uses next to no processor time.
TEST_F(QueueMachine, AnIdleResidentSleepsFromTickToTick) {
  EXPECT_EQ(Prqueue({}), kInstalled);
  ASSERT_EQ(Residents().size(), 1u);
  const pid_t resident = Residents()[0];
  // User and system time: fields 14 and 15 of /proc/<pid>/stat.
  auto cpu = [&] {
    std::ifstream in("/proc/" + std::to_string(resident) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f[13];
    for (std::string& field : f) fields >> field;
    return double(std::stol(f[11]) + std::stol(f[12])) / double(::sysconf(_SC_CLK_TCK));
  };
  auto sleeps = [&] {
    std::ifstream status("/proc/" + std::to_string(resident) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
    return -1L;
  };
  const double cpu_before = cpu();
  const long sleeps_before = sleeps();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(cpu() - cpu_before, 0.02 * seconds);
  EXPECT_LT(sleeps() - sleeps_before, 25 * seconds);
  EXPECT_GT(sleeps() - sleeps_before, 10 * seconds);  // but it does tick
}

}  // namespace
}  // namespace queuetest
