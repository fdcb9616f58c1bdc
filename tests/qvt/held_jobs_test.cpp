// Print jobs a real CUPS server could not take because it was gone: they are held on disk, the
// end of the program says how many wait and where, and the next program of the PC to start
// hands them over, each once and in order, also after a program was killed with SIGKILL in the
// middle of a hand-over, and also when two programs start at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cups_server.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/printer.h"
#include "platform/printer_cups.h"
#include "platform/printer_held.h"
#include "qvt/app/startup.h"
#include "screen_reader.h"
#include "tests/platform/full_disk.h"
#include "tests/platform/terminal_pty.h"

namespace {

namespace fs = std::filesystem;

const std::string kFirst = "first job\r\n", kSecond = "second job\r\n";

// The pipes between the test and a program it runs: the program tells the test it has come to
// a step, and waits there until the test lets it go on.
int g_tell = -1, g_go_on = -1;
void TellTheTest() {
  (void)!::write(g_tell, "!", 1);
}
void WaitForTheTest() {
  char c;
  (void)!::read(g_go_on, &c, 1);
}
void StopHere() {
  TellTheTest();
  WaitForTheTest();
}

void Print(const std::string& bytes) {
  pc::printer::DeviceWrite(0, reinterpret_cast<const uint8_t*>(bytes.data()),
                           int32_t(bytes.size()));
}

// Prints a job, then stops until the test lets it end: the job ends with the program.
int PrintsAndStops() {
  Print(kFirst);
  StopHere();
  return 0;
}
int DoesNothing() {
  return 0;
}

// A program of the PC, run in a child process of the test.
struct Program {
  pid_t pid = -1;
  int err = -1, told = -1, go_on = -1;
  int status = 0;
  std::string stderr_text;

  // Starts main on the PC of home; before it, in_child runs in the child.
  void Start(const fs::path& home, int (*main)(), const std::function<void()>& in_child = {}) {
    int err_pipe[2], tell_pipe[2], go_pipe[2];
    ASSERT_EQ(::pipe(err_pipe), 0);
    ASSERT_EQ(::pipe(tell_pipe), 0);
    ASSERT_EQ(::pipe(go_pipe), 0);
    pid = ::fork();
    if (pid == 0) {
      ::dup2(err_pipe[1], 2);
      g_tell = tell_pipe[1];
      g_go_on = go_pipe[0];
      ::setenv("QVT_HOME", home.c_str(), 1);
      ::unsetenv("QVT_MACHINE");
      if (in_child) in_child();
      char name[] = "qvt";
      char* argv[] = {name, nullptr};
      ::_exit(pc::RunProgram({"QVT.EXE", false}, 1, argv, main));
    }
    ::close(err_pipe[1]);
    ::close(tell_pipe[1]);
    ::close(go_pipe[0]);
    err = err_pipe[0];
    told = tell_pipe[0];
    go_on = go_pipe[1];
  }
  // Whether the program came to a step it tells of (false: it ended without).
  bool Told() {
    char c;
    return ::read(told, &c, 1) == 1;
  }
  void GoOn() { (void)!::write(go_on, "!", 1); }
  // Waits for its end; its exit code, or -1 for a signal.
  int End() {
    char buf[512];
    for (ssize_t n; (n = ::read(err, buf, sizeof buf)) > 0;) stderr_text.append(buf, size_t(n));
    ::waitpid(pid, &status, 0);
    for (int fd : {err, told, go_on}) ::close(fd);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Runs main to its end.
  int Run(const fs::path& home, int (*main)(), const std::function<void()>& in_child = {}) {
    Start(home, main, in_child);
    return End();
  }
};

class HeldJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qvttest::CupsServer::Available()) GTEST_SKIP() << "needs cupsd (Debian cups) and root";
    home = fs::path(testing::TempDir()) /
           ("held-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home / "c/QVT");
    // Long enough that a job ends only with the program.
    std::ofstream(home / "machine.ini") << "lpt1 = cups:LABELS\nlpt1.idle = 600\n";
    pc::BootForTest();
    pc::Machine() = pc::LoadProfileFile((home / "machine.ini").string(), home.string());
    pc::Machine().virtual_clock = true;
    pc::printer::Reset();
    server = std::make_unique<qvttest::CupsServer>(home.string() + "-cups");
    ASSERT_TRUE(server->Start()) << "cupsd did not come up";
    ASSERT_TRUE(server->AddQueue("LABELS"));
  }
  void TearDown() override {
    server.reset();
    pc::printer::SetAfterHandOverForTest(nullptr);
    fs::remove_all(home);
  }

  // The files in the held folder, by their endings.
  std::vector<std::string> HeldFiles(const std::string& ending) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(home / "held", ec))
      if (entry.path().extension() == ending) names.push_back(entry.path().filename().string());
    return names;
  }
  // Jobs held by this test's own PC while the server is gone.
  void HoldWhileTheServerIsGone(const std::vector<std::string>& jobs) {
    server->Stop();
    for (const std::string& job : jobs) ASSERT_TRUE(pc::printer::CupsEndJob("LABELS", job, nullptr));
    ASSERT_EQ(HeldFiles(".job").size(), jobs.size());
    ASSERT_TRUE(server->Start());
  }

  fs::path home;
  std::unique_ptr<qvttest::CupsServer> server;
};

// The server goes away after the program has printed and before it ends: the job stays on
// disk, the end says so in one line, and the next program's start hands the job over.
TEST_F(HeldJobs, AJobTheServerMissedAtTheEndGoesOnceWithTheNextStart) {
  Program printing;
  printing.Start(home, PrintsAndStops);
  ASSERT_TRUE(printing.Told());
  server->Stop();
  printing.GoOn();
  EXPECT_EQ(printing.End(), 0);
  EXPECT_EQ(printing.stderr_text, "QVT.EXE: print jobs waiting for the CUPS queue LABELS: 1, in " +
                                      (home / "held").string() +
                                      "; QVT or PRQUEUE hands them over at its next start\n");
  struct stat folder {};
  ASSERT_EQ(::stat((home / "held").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(HeldFiles(".job").size(), 1u);

  ASSERT_TRUE(server->Start());
  Program next;
  EXPECT_EQ(next.Run(home, DoesNothing), 0);
  EXPECT_EQ(next.stderr_text, "");
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{kFirst});
  EXPECT_TRUE(HeldFiles(".job").empty());
  EXPECT_EQ(Program().Run(home, DoesNothing), 0);
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{kFirst});
}

// A job that ends while another is held goes behind it, once the server is back.
TEST_F(HeldJobs, AJobEndedWhileAnotherIsHeldGoesBehindIt) {
  HoldWhileTheServerIsGone({kFirst});
  ASSERT_TRUE(pc::printer::CupsEndJob("LABELS", kSecond, nullptr));
  EXPECT_EQ(server->Jobs(2), (std::vector<std::string>{kFirst, kSecond}));
  EXPECT_TRUE(HeldFiles(".job").empty());
  pc::printer::ForgetCachedStatus();
  EXPECT_EQ(pc::printer::Status(0), pc::printer::kReady);
}

// A job drawn as a PDF is held as the PDF and goes as one, on its paper and unscaled.
TEST_F(HeldJobs, AHeldDrawingGoesAsItsPdf) {
  server->Stop();
  const pc::printer::DrawnPaper paper{"", "a4", "iso_a4_210x297mm"};
  ASSERT_TRUE(pc::printer::CupsEndJob("LABELS", "Ann Lee\r\n1 Elm St\r\n", &paper));
  ASSERT_TRUE(server->Start());
  EXPECT_EQ(Program().Run(home, DoesNothing), 0);
  const std::vector<std::string> jobs = server->Jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].rfind("%PDF-", 0), 0u) << "not a PDF";
  EXPECT_NE(jobs[0].find("%%EOF"), std::string::npos) << "not whole";
  EXPECT_EQ(qvttest::CupsServer::JobAttribute(1, "media"), "iso_a4_210x297mm");
  EXPECT_EQ(qvttest::CupsServer::JobAttribute(1, "print-scaling"), "none");
}

// The options of a held job go with it when it is handed over.
TEST_F(HeldJobs, AHeldJobKeepsItsOptions) {
  pc::printer::held::Job job = pc::printer::held::NewJob("LABELS", CUPS_FORMAT_RAW);
  job.options = "job-priority=70";
  ASSERT_TRUE(pc::printer::held::Hold(job, kFirst));
  EXPECT_EQ(Program().Run(home, DoesNothing), 0);
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{kFirst});
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "LABELS", 0, CUPS_WHICHJOBS_ALL);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(jobs[0].title, job.title);
  EXPECT_EQ(jobs[0].priority, 70);
  cupsFreeJobs(count, jobs);
}

// Killed where the server has the job and its held copy is still there: the next start asks
// the server for the job by its name, finds it, and only removes the copy.
TEST_F(HeldJobs, AProgramKilledAfterTheServerTookAHeldJobDoesNotSendItTwice) {
  HoldWhileTheServerIsGone({kFirst});
  Program killed;
  killed.Start(home, DoesNothing, [] { pc::printer::SetAfterHandOverForTest(StopHere); });
  ASSERT_TRUE(killed.Told());
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{kFirst});
  ::kill(killed.pid, SIGKILL);
  killed.End();
  ASSERT_TRUE(WIFSIGNALED(killed.status));
  EXPECT_EQ(HeldFiles(".sending").size(), 1u);

  EXPECT_EQ(Program().Run(home, DoesNothing), 0);
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{kFirst});
  EXPECT_TRUE(HeldFiles(".sending").empty());
  EXPECT_TRUE(HeldFiles(".job").empty());
}

// Killed after marking the job as sending and before the server had it whole: the server knows
// no job of its name, or one without its document (killed while the document went), which
// never prints and is cancelled. The next start sends the job.
TEST_F(HeldJobs, AProgramKilledBeforeTheServerTookAHeldJobLeavesItToTheNext) {
  std::vector<std::string> printed;
  for (const bool begun : {false, true}) {
    SCOPED_TRACE(begun ? "a job without its document at the server" : "no job at the server");
    HoldWhileTheServerIsGone({kFirst});
    pc::printer::held::Job job = pc::printer::held::List("LABELS").at(0);
    ASSERT_TRUE(pc::printer::held::MarkSending(job));
    const int begun_id =
        begun ? cupsCreateJob(CUPS_HTTP_DEFAULT, "LABELS", job.title.c_str(), 0, nullptr) : 0;
    EXPECT_EQ(Program().Run(home, DoesNothing), 0);
    printed.push_back(kFirst);
    EXPECT_EQ(server->Jobs(printed.size()), printed);
    EXPECT_TRUE(HeldFiles(".sending").empty());
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "LABELS", 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i)
      EXPECT_TRUE(jobs[i].id != begun_id || jobs[i].state == IPP_JSTATE_CANCELED)
          << "the job without its document is left in state " << jobs[i].state;
    cupsFreeJobs(count, jobs);
  }
}

// While one program hands the jobs over, another that starts leaves them to it.
TEST_F(HeldJobs, OnlyTheProgramHoldingTheLockHandsThemOver) {
  HoldWhileTheServerIsGone({kFirst});
  {
    pc::printer::held::HandOverLock busy;
    ASSERT_TRUE(busy.Owned());
    EXPECT_EQ(Program().Run(home, DoesNothing), 0);
    EXPECT_TRUE(server->Jobs(0).empty());
    EXPECT_EQ(HeldFiles(".job").size(), 1u);
  }
  EXPECT_EQ(Program().Run(home, DoesNothing), 0);
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{kFirst});
}

// Two programs that start at the same moment: the job arrives once.
TEST_F(HeldJobs, TwoProgramsStartingAtOnceSendAJobOnce) {
  HoldWhileTheServerIsGone({kFirst, kSecond});
  Program one, two;
  one.Start(home, DoesNothing);
  two.Start(home, DoesNothing);
  EXPECT_EQ(one.End(), 0);
  EXPECT_EQ(two.End(), 0);
  // The one that did not get the lock may have left a job to the next look.
  EXPECT_EQ(Program().Run(home, DoesNothing), 0);
  EXPECT_EQ(server->Jobs(2), (std::vector<std::string>{kFirst, kSecond}));
}

// A job that can be neither taken nor held is lost, and told as a lost job is.
TEST_F(HeldJobs, AJobThatCannotBeHeldOnAFullDiskIsLost) {
  pctest::FullDisk full(home / "held");
  if (!full.mounted) GTEST_SKIP() << "no tmpfs can be mounted here";
  Print(kFirst);
  server->Stop();
  pc::printer::EndIdleJobs(true);
  EXPECT_TRUE(pc::printer::JobLost(0));
  EXPECT_TRUE(pc::printer::held::List("").empty());
  EXPECT_TRUE(HeldFiles(".tmp").empty());
}

// As a user meets it: the server goes away between a print run and Quit; QVT's end says where
// the job waits; the server comes back and QVT is started again: the job arrives, whole, once.
TEST_F(HeldJobs, QvtHandsOverAtItsNextStartTheJobHeldAtItsQuit) {
  for (const char* name : {"QVT.CFG", "QVT44.DIC", "QVT49.DIC", "ADDRESS.LBL", "ADDRESS.IDX"})
    std::ofstream(home / "c/QVT" / name, std::ios::binary) << qvttest::ReadShipped(name);
  termtest::PtyRun first;
  ASSERT_TRUE(first.Start([] { return qvt::QvtMain(); }, home.string()));
  ASSERT_TRUE(first.ShowsText("File: C:\\QVT\\ADDRESS")) << first.term.Text();
  first.Send("l\r");
  ASSERT_TRUE(first.ShowsText("Label records")) << first.term.Text();
  first.Send("p\r");
  ASSERT_TRUE(first.ShowsText("(C/M)")) << first.term.Text();
  first.Send("c\r");
  for (int value = 0; value < 4; ++value) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.Send("\r");
  }
  // The run is over when the print box has gone.
  ASSERT_TRUE(first.ReadUntil([&] { return first.term.Text().find("(C/M)") == std::string::npos; }))
      << first.term.Text();
  server->Stop();
  first.Send("r\r");
  ASSERT_TRUE(first.ShowsText("Main menu")) << first.term.Text();
  first.Send("q\r");
  ASSERT_TRUE(first.WaitExit());
  EXPECT_NE(first.log.find(": print jobs waiting for the CUPS queue LABELS: 1, in " +
                           (home / "held").string()),
            std::string::npos)
      << first.term.Text();
  const std::vector<pc::printer::held::Job> held = pc::printer::held::List("LABELS");
  ASSERT_EQ(held.size(), 1u);
  std::string job;
  ASSERT_TRUE(pc::printer::held::Document(held[0], job));

  ASSERT_TRUE(server->Start());
  termtest::PtyRun second;
  ASSERT_TRUE(second.Start([] { return qvt::QvtMain(); }, home.string()));
  ASSERT_TRUE(second.ShowsText("Main menu")) << second.term.Text();
  EXPECT_EQ(server->Jobs(1), std::vector<std::string>{job});
  second.Send("q\r");
  ASSERT_TRUE(second.WaitExit());
  EXPECT_EQ(second.log.find("print jobs waiting"), std::string::npos);
  EXPECT_TRUE(pc::printer::held::List("").empty());
}

}  // namespace
