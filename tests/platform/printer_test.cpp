// The parallel ports: BIOS data, status from the targets, device errors, jobs and their targets.
#include "platform/printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "full_disk.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace {

namespace fs = std::filesystem;
using namespace pc::printer;

// Each test gets a booted machine and a directory of its own, and works mostly on port 0: Attach
// chooses the target, Write sends bytes as a program would, and EndIdleJobs closes the job so that
// its output can be read.
class PrinterPort : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::BootForTest();
    dir_ = fs::temp_directory_path() /
           ("qvt-lpt-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Ends open jobs first, so that none is left to write into a directory already removed.
  void TearDown() override {
    EndIdleJobs(true);
    fs::remove_all(dir_);
  }

  // The target is a kind, for most kinds followed by a colon and a path or queue name. Reset comes
  // after the change so that the port takes up the new target.
  static void Attach(const std::string& target) {
    pc::Machine().lpt[0].target = target;
    Reset();
  }
  // True when all bytes were accepted. A device error goes to the error handler in force, whose
  // answer decides whether the write goes on.
  static bool Write(const std::string& text) {
    return DeviceWrite(0, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
  }
  // A missing file reads as "", the same as an empty one.
  static std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Sorted because a directory is listed in no fixed order.
  std::vector<std::string> FilesIn(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(PrinterPort, BiosDataAreaNamesThePortsAndTheirTimeouts) {
  EXPECT_EQ(pc::mem::PeekWord(0x40, 0x08), 0x378);
  EXPECT_EQ(pc::mem::PeekWord(0x40, 0x0A), 0x278);
  EXPECT_EQ(pc::mem::PeekByte(0x40, 0x78), 20);
  EXPECT_EQ(pc::mem::PeekByte(0x40, 0x79), 20);

  // A machine with one printer port: the BIOS knows no LPT2 and ignores calls for it.
  pc::Machine().printers = 1;
  // The second port has a working target, so the zeros below come from the printer count and not
  // from a missing printer.
  pc::Machine().lpt[1].target = "sim";
  Reset();
  EXPECT_EQ(pc::mem::PeekWord(0x40, 0x0A), 0);
  EXPECT_EQ(Status(1), 0);
  EXPECT_EQ(PrintChar(1, 'x'), 0);
  EXPECT_EQ(Sim(1).received, "");
  EXPECT_EQ(Status(2), 0);
  EXPECT_EQ(Status(-1), 0);
}

using pctest::FullDisk;

TEST_F(PrinterPort, StatusComesFromTheTarget) {
  // In the BIOS status byte 0x80 means not busy, 0x20 out of paper, 0x10 selected, 0x08 an I/O
  // error and 0x01 a timeout. Out of paper is thus 0x80 + 0x20 + 0x10 + 0x08 = 0xB8. Sending adds
  // the timeout bit where 0x80 is clear, as in 0x08 to 0x09 or 0x30 to 0x31; with 0x80 set the
  // status stays the same.
  struct Case {
    const char* what;
    std::string target;
    std::function<void()> setup;
    uint8_t status;      // service 02h
    uint8_t after_send;  // service 00h
  } cases[] = {
      {"ready printer", "sim", [] {}, 0x90, 0x90},
      {"off line: busy, so the BIOS times out", "sim", [] { Sim(0).offline = true; }, 0x08, 0x09},
      {"out of paper", "sim", [] { Sim(0).paper_out_after = 0; }, 0xB8, 0xB8},
      {"fault", "sim", [] { Sim(0).fault = true; }, 0x98, 0x98},
      {"nothing attached", "none", [] {}, 0x30, 0x31},
      {"device that is not there", "device:" + (dir_ / "lp0").string(), [] {}, 0x30, 0x31},
      {"CUPS queue on a server that is not there", "cups:labels",
       [this] { cupsSetServer((dir_ / "no-cups.sock").c_str()); }, 0x08, 0x09},
      {"file", "file:" + (dir_ / "out.prn").string(), [] {}, 0x90, 0x90},
      {"spool directory", "spool:" + (dir_ / "spool").string(), [] {}, 0x90, 0x90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Attach(c.target);
    // Runs after Attach, so that it acts on the port as just reset.
    c.setup();
    EXPECT_EQ(Status(0), c.status);
    EXPECT_EQ(Initialise(0), c.status);
    EXPECT_EQ(PrintChar(0, 'x'), c.after_send);
    // A single 'x' also shows that asking for the status and initialising send no byte of their
    // own.
    EXPECT_EQ(Sim(0).received, c.target == "sim" && c.after_send == 0x90 ? "x" : "");
    EndIdleJobs(true);
  }
  // Back to the default CUPS server, as the setting holds for later tests as well.
  cupsSetServer(nullptr);
}

TEST_F(PrinterPort, DeviceWriteRaisesThePrintersError) {
  struct Case {
    const char* what;
    std::string target;
    std::function<void()> setup;
    int16_t error;
    std::string received;  // what got through before the error
  } cases[] = {
      {"paper runs out after three bytes", "sim", [] { Sim(0).paper_out_after = 3; },
       pc::kErrOutOfPaper, "ABC"},
      {"off line", "sim", [] { Sim(0).offline = true; }, pc::kErrDeviceTimeout, ""},
      {"fault", "sim", [] { Sim(0).fault = true; }, pc::kErrDeviceFault, ""},
      {"nothing attached", "none", [] {}, pc::kErrDeviceTimeout, ""},
      {"spool that cannot be written", "spool:/proc/qvt-no-spool", [] {}, pc::kErrDeviceFault, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Attach(c.target);
    c.setup();
    std::vector<int16_t> raised;
    // Resume gives up the rest of the data, so one error is raised per write even though several
    // bytes are left.
    pc::ScopedErrorHandler handler([&](int16_t code) {
      raised.push_back(code);
      return pc::ErrorAction::Resume;
    });
    EXPECT_FALSE(Write("ABCDEF"));
    EXPECT_EQ(raised, std::vector<int16_t>{c.error});
    EXPECT_EQ(Sim(0).received, c.received);
  }
}

// A string goes to the port in one call; it ends at the first byte the printer refuses, and
// the status tells why.
TEST_F(PrinterPort, AStringStopsAtTheByteThePrinterRefuses) {
  struct Case {
    const char* what;
    std::string target;
    std::function<void()> setup;
    int32_t taken;
    uint8_t status;
  } cases[] = {
      {"ready printer", "sim", [] {}, 6, 0x90},
      {"paper runs out after three bytes", "sim", [] { Sim(0).paper_out_after = 3; }, 3, 0xB8},
      {"paper runs out after the last byte", "sim", [] { Sim(0).paper_out_after = 6; }, 6, 0x90},
      {"off line: busy, so the BIOS times out", "sim", [] { Sim(0).offline = true; }, 0, 0x09},
      {"fault", "sim", [] { Sim(0).fault = true; }, 0, 0x98},
      {"nothing attached", "none", [] {}, 0, 0x31},
      {"spool that cannot be written", "spool:/proc/qvt-no-spool", [] {}, 0, 0x98},
  };
  const std::string text = "ABCDEF";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Attach(c.target);
    c.setup();
    uint8_t status = 0;
    EXPECT_EQ(PrintString(0, reinterpret_cast<const uint8_t*>(text.data()), 6, status), c.taken);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Sim(0).received, c.target == "sim" ? text.substr(0, size_t(c.taken)) : "");
  }
}

// On a disk that fills up during a long string, the string stops at the first byte whose
// block could not be written, as when the bytes come one at a time.
TEST_F(PrinterPort, AStringStopsWhereTheDiskFills) {
  const std::string text(200000, 'L');
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t one_at_a_time = 0;
  {
    FullDisk full(dir_ / "bytes");
    if (!full.mounted) GTEST_SKIP() << "no small filesystem could be mounted here";
    fs::remove(full.dir / "FILL");
    Attach("file:" + (full.dir / "out.prn").string());
    while (one_at_a_time < int32_t(text.size()) && PrintChar(0, 'L') == 0x90) ++one_at_a_time;
    EndIdleJobs(true);
  }
  FullDisk full(dir_ / "string");
  fs::remove(full.dir / "FILL");
  Attach("file:" + (full.dir / "out.prn").string());
  uint8_t status = 0;
  const int32_t taken = PrintString(0, bytes, int32_t(text.size()), status);
  EXPECT_EQ(status, 0x98);
  EXPECT_EQ(taken, one_at_a_time);
  EXPECT_GT(taken, 0);
  EXPECT_LT(taken, int32_t(text.size()));
  EXPECT_LE(fs::file_size(full.dir / "out.prn"), uintmax_t(taken));  // the rest waits to go out
}

// A print loop that does not end fails at once, not when the memory runs out.
TEST_F(PrinterPort, TheSimulatedPrinterStopsALoopThatNeverEnds) {
  Attach("sim");
  Sim(0).received.assign(Simulated::kMostReceived - 1, 'x');
  ASSERT_TRUE(Write("y"));
  EXPECT_EQ(Sim(0).received.size(), Simulated::kMostReceived);
  EXPECT_THROW(Write("z"), std::length_error);
  EXPECT_EQ(Sim(0).received.size(), Simulated::kMostReceived);
}

TEST_F(PrinterPort, RetrySendsWhatWasNotAcceptedOnce) {
  Attach("sim");
  // Two bytes are accepted, then the paper is out; -1 means it does not run out.
  Sim(0).paper_out_after = 2;
  int calls = 0;
  pc::ScopedErrorHandler handler([&](int16_t code) {
    EXPECT_EQ(code, pc::kErrOutOfPaper);
    // The first Retry meets the same empty printer and raises the error again; the second sends
    // the remaining "CDEF". A retry from the beginning would show as "AB" printed twice.
    if (++calls == 2) Sim(0).paper_out_after = -1;  // the user loads paper
    return pc::ErrorAction::Retry;
  });
  EXPECT_TRUE(Write("ABCDEF"));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Sim(0).received, "ABCDEF");
}

TEST_F(PrinterPort, FailedSpoolIsTriedAgainOnRetry) {
  fs::path blocked = dir_ / "spool";
  std::ofstream(blocked) << "a file where the directory should be";
  Attach("spool:" + blocked.string());
  pc::ScopedErrorHandler handler([&](int16_t code) {
    EXPECT_EQ(code, pc::kErrDeviceFault);
    // The fault already shows in the status while the handler runs.
    EXPECT_EQ(Status(0), 0x98);
    fs::remove(blocked);
    return pc::ErrorAction::Retry;
  });
  EXPECT_TRUE(Write("job"));
  EXPECT_EQ(Status(0), 0x90);
  // The file is read after the job has ended, as a short job may not be written out before.
  EndIdleJobs(true);
  EXPECT_EQ(Contents(blocked / "JOB00001.PRN"), "job");
}

// A job under a block is written out only when it ends, outside any print call. If it does not
// reach the target, the port shows a fault while the target takes nothing, and the next byte
// sent is refused with it; the byte after that tries the target again.
TEST_F(PrinterPort, AJobThatIsNotWrittenOutIsReported) {
  FullDisk full(dir_ / "full");
  struct Case {
    const char* what;
    std::string target;
  } cases[] = {
      {"device that takes nothing", "device:/dev/full"},
      {"file on a full disk", "file:" + (full.dir / "out.prn").string()},
      {"spool on a full disk", "spool:" + (full.dir / "spool").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the small filesystem the two full-disk cases are left out; the device case still
    // runs.
    if (!full.mounted && c.target.find(full.dir.string()) != std::string::npos) continue;
    Attach(c.target);
    // The short job is accepted, as nothing has gone to the target yet.
    ASSERT_TRUE(Write("label"));
    EXPECT_EQ(Status(0), 0x90);
    EndIdleJobs(true);
    EXPECT_EQ(Status(0), 0x98);
    std::vector<int16_t> raised;
    pc::ScopedErrorHandler handler([&](int16_t code) {
      raised.push_back(code);
      return pc::ErrorAction::Resume;
    });
    // This write is refused because of the job before it. The refusal uses up the old fault, so
    // "again" opens a new job, which fails in turn when it ends.
    EXPECT_FALSE(Write("next"));
    EXPECT_EQ(raised, std::vector<int16_t>{pc::kErrDeviceFault});
    EXPECT_EQ(Status(0), 0x98);
    EXPECT_TRUE(Write("again"));
    EXPECT_EQ(Status(0), 0x90);
    EndIdleJobs(true);
    EXPECT_EQ(Status(0), 0x98);
  }
  if (!full.mounted) GTEST_SKIP() << "no small filesystem could be mounted: only the device tried";
}

// A job lost at its target leaves the port not ready for as long as the target takes nothing.
// Once it takes bytes again, the next look at the status finds the port ready; the next byte
// is refused once to tell of the lost job, and the job sent after it is written whole.
TEST_F(PrinterPort, APortWhoseJobWasLostReadsReadyOnceItsTargetTakesBytes) {
  struct Case {
    const char* what;
    std::string target;   // on the full disk at full, or a device
    std::string written;  // where the next job lands, under full; empty: nothing can take it
    bool make_file;       // a device: target is never created
  } cases[] = {
      {"file on a full disk", "file:out.prn", "out.prn", false},
      {"device that is a file on a full disk", "device:lp0", "lp0", true},
      {"spool on a full disk", "spool:spool", "spool/JOB00002.PRN", false},
      {"device that takes nothing", "device:/dev/full", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FullDisk full(dir_ / ("full-" + std::to_string(&c - cases)));
    if (!full.mounted) GTEST_SKIP() << "no small filesystem could be mounted here";
    std::string target = c.target;
    if (target.find(":/") == std::string::npos)
      target.insert(target.find(':') + 1, full.dir.string() + "/");
    if (c.make_file) std::ofstream(full.dir / c.written);
    Attach(target);
    ASSERT_TRUE(Write("lost label"));
    EndIdleJobs(true);
    ASSERT_TRUE(JobLost(0));
    EXPECT_EQ(Status(0), 0x98);
    EXPECT_EQ(Status(0), 0x98);  // asked again, the target still takes nothing
    if (c.written.empty()) continue;

    fs::remove(full.dir / "FILL");
    EXPECT_EQ(Status(0), 0x90);
    EXPECT_TRUE(JobLost(0));  // still to be told
    std::vector<int16_t> raised;
    pc::ScopedErrorHandler handler([&](int16_t code) {
      raised.push_back(code);
      return pc::ErrorAction::Retry;
    });
    EXPECT_TRUE(Write("next label"));
    EXPECT_EQ(raised, std::vector<int16_t>{pc::kErrDeviceFault});
    EndIdleJobs(true);
    EXPECT_FALSE(JobLost(0));
    EXPECT_EQ(Status(0), 0x90);
    EXPECT_EQ(Contents(full.dir / c.written), "next label");
  }
}

TEST_F(PrinterPort, SpoolMakesAFileForEveryJob) {
  fs::path spool = dir_ / "printed";  // created with the first job
  fs::create_directories(spool);
  std::ofstream(spool / "JOB00001.PRN") << "earlier run";
  Attach("spool:" + spool.string());
  EXPECT_EQ(FilesIn(spool).size(), 1u);  // nothing until a byte arrives

  std::string long_job(10000, 'L');
  ASSERT_TRUE(Write("first "));
  // At the PC timer's 18.2 ticks a second, two seconds are about 36.4 ticks: 30 stays below, 37
  // goes over. The silence counts from the last byte, so the next write continues the same job.
  pc::clock::Advance(30);  // under the 2 seconds of silence that end a job
  EndIdleJobs(false);
  ASSERT_TRUE(Write(long_job));
  pc::clock::Advance(37);
  EndIdleJobs(false);  // now the job is over
  // JOB00001.PRN is taken by the earlier run, so numbering goes on at 2 and the old file stays as
  // it was.
  EXPECT_EQ(Contents(spool / "JOB00002.PRN"), "first " + long_job);

  ASSERT_TRUE(Write("second"));
  pc::clock::Advance(37);
  ASSERT_TRUE(Write("third"));  // a long pause starts a new job even without EndIdleJobs
  EndIdleJobs(true);
  EXPECT_EQ(FilesIn(spool), (std::vector<std::string>{"JOB00001.PRN", "JOB00002.PRN",
                                                      "JOB00003.PRN", "JOB00004.PRN"}));
  EXPECT_EQ(Contents(spool / "JOB00001.PRN"), "earlier run");
  EXPECT_EQ(Contents(spool / "JOB00003.PRN"), "second");
  EXPECT_EQ(Contents(spool / "JOB00004.PRN"), "third");
}

TEST_F(PrinterPort, SpoolDirectoryIsCreatedWhenMissing) {
  fs::path spool = dir_ / "new" / "printed";
  // Neither "new" nor "printed" exists, so both levels have to be made.
  Attach("spool:" + spool.string());
  ASSERT_TRUE(Write("x"));
  EndIdleJobs(true);
  EXPECT_EQ(Contents(spool / "JOB00001.PRN"), "x");
}

TEST_F(PrinterPort, FileAndDeviceTargetsReceiveEveryJob) {
  fs::path file = dir_ / "out.prn";
  std::ofstream(file) << "old|";
  for (const std::string& target : {"file:" + file.string(), "device:" + file.string()}) {
    SCOPED_TRACE(target);
    Attach(target);
    ASSERT_TRUE(Write("one|"));
    EndIdleJobs(true);
    ASSERT_TRUE(Write("two|"));
    EndIdleJobs(true);
  }
  // Both kinds of target append: four jobs follow the old text, and nothing is cut off when a job
  // or a new target begins.
  EXPECT_EQ(Contents(file), "old|one|two|one|two|");
}

// A label printed before the program waits for the user reaches the printer once the port
// has been quiet long enough, not when the program ends.
TEST_F(PrinterPort, AJobEndsWhileTheProgramWaitsForAKey) {
  fs::path file = dir_ / "out.prn";
  // A program can wait in ReadKey or look again and again with PeekKey; the job has to end during
  // either.
  for (bool polling : {false, true}) {
    SCOPED_TRACE(polling ? "polling" : "reading");
    fs::remove(file);
    Attach("file:" + file.string());
    pc::Headless& script = pc::UseHeadless();
    ASSERT_TRUE(Write("label"));
    int64_t printed = pc::clock::Serial();
    script.Pause(100).Type("x");
    if (polling)
      while (pc::kbd::PeekKey() < 0) pc::kbd::IdleUntilEvent(1);
    else
      ASSERT_EQ(pc::kbd::ReadKey(), 0x2D78);
    // The key comes exactly 100 ticks after the label, so ending the job did not lengthen the
    // wait.
    EXPECT_EQ(pc::clock::Serial(), printed + 100);
    // Read without a call to EndIdleJobs: the wait itself must have ended the job.
    EXPECT_EQ(Contents(file), "label");
    pc::SetBackend(nullptr);
  }
}

// What a program waits for at the keyboard when nothing is printing: only the key.
TEST_F(PrinterPort, AWaitForAKeyWithNoJobOpenIsOneWait) {
  Attach("file:" + (dir_ / "out.prn").string());
  pc::Headless& script = pc::UseHeadless();
  script.Pause(1000).Type("x");
  ASSERT_EQ(pc::kbd::ReadKey(), 0x2D78);
  EXPECT_EQ(pc::clock::Serial(), 1000);
  // A single present shows that the 1000 ticks passed in one wait, not in short slices to look for
  // idle jobs.
  EXPECT_EQ(script.Presents(), 1);
  pc::SetBackend(nullptr);
}

TEST_F(PrinterPort, DeviceThatDisappearsTimesOut) {
  fs::path device = dir_ / "lp0";
  std::ofstream(device) << "";
  Attach("device:" + device.string());
  // The device is there at first, so the error below comes from its removal and not from a wrong
  // path.
  EXPECT_EQ(Status(0), 0x90);
  fs::remove(device);
  std::vector<int16_t> raised;
  pc::ScopedErrorHandler handler([&](int16_t code) {
    raised.push_back(code);
    return pc::ErrorAction::Resume;
  });
  EXPECT_FALSE(Write("x"));
  EXPECT_EQ(raised, std::vector<int16_t>{pc::kErrDeviceTimeout});
  EXPECT_FALSE(fs::exists(device));  // a device is never created
}

}  // namespace
