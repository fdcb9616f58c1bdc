// Staying resident: the installing run ends, the resident process it leaves behind ticks until
// its block is freed or it is told to stop, and makes up ticks it missed while it could not run.
#include "platform/resident.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/clock.h"
#include "platform/mcb.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/vectors.h"

namespace {

namespace fs = std::filesystem;

// Where the test program keeps what it does, in its own block: its handler's calls, its pid and
// the tick of the clock at the last call.
constexpr uint16_t kTicks = 0x100, kPid = 0x104, kLastTick = 0x108;
constexpr uint8_t kStopMark = 0x60;

int TicksUntilRemoved() {
  const uint16_t psp = pc::mcb::ProgramSegment();
  std::printf("%u\n", psp);
  bool resident = pc::StayResident(
      [psp] {
        pc::mem::PokeDword(psp, kPid, uint32_t(::getpid()));
        pc::mem::PokeWord(psp, kTicks, uint16_t(pc::mem::PeekWord(psp, kTicks) + 1));
        pc::mem::PokeDword(psp, kLastTick, uint32_t(pc::clock::Serial()));
      },
      [psp] {
        pc::vec::Set(kStopMark, {psp, 0x1234});
        pc::mcb::Free(psp);
      });
  return resident ? 0 : 5;
}

class Resident : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resident process outlives the run that starts it: it becomes this test's child, so
    // that the test can reap it and never leaves one behind.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    home_ = fs::temp_directory_path() / ("qvt-resident-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "c");
    std::ofstream(home_ / "machine.ini") << "";
  }
  void TearDown() override {
    if (resident_ > 0 && ::kill(resident_, SIGKILL) == 0) ::waitpid(resident_, nullptr, 0);
    pc::mcb::EndProcess();
    pc::BootForTest();
    fs::remove_all(home_);
  }

  // Runs the installing run in a child; returns its exit code and the PSP it printed. The
  // test then shares the machine's memory.
  int Install(uint16_t& psp) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::setenv("QVT_HOME", home_.c_str(), 1);
      ::unsetenv("QVT_MACHINE");
      char name[] = "resident";
      char* argv[] = {name, nullptr};
      ::_exit(pc::RunProgram({"RESIDENT.COM", false, 0x40}, 1, argv, TicksUntilRemoved));
    }
    ::close(out[1]);
    FILE* from = ::fdopen(out[0], "r");
    unsigned segment = 0;
    EXPECT_EQ(std::fscanf(from, "%u", &segment), 1);
    std::fclose(from);
    psp = uint16_t(segment);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pc::BootForTest();
    std::string why;
    EXPECT_TRUE(pc::mcb::StartProcess((home_ / "run/memory").string(), 0x10, why)) << why;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Waits up to five seconds for the condition.
  static bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  }

  // Waits for the resident process to end; its exit code, -1 when it is still there.
  int Ended() {
    int status = 0;
    if (!Eventually([&] { return ::waitpid(resident_, &status, WNOHANG) == resident_; })) return -1;
    resident_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Ticks and the resident's pid, once it has ticked a few times.
  bool Ticking(uint16_t psp) {
    bool ticking = Eventually([&] { return pc::mem::PeekWord(psp, kTicks) >= 3; });
    resident_ = pid_t(pc::mem::PeekDword(psp, kPid));
    return ticking && resident_ > 0;
  }

  // How many ticks of the clock the handler has missed: the same from call to call while every
  // tick is answered.
  static int Missed(uint16_t psp) {
    return int(pc::mem::PeekDword(psp, kLastTick)) - pc::mem::PeekWord(psp, kTicks);
  }

  static bool Owned(uint16_t psp) { return pc::mem::PeekWord(uint16_t(psp - 1), 1) == psp; }

  fs::path home_;
  pid_t resident_ = 0;
};

TEST_F(Resident, TheRunEndsAndItsResidentTicksUntilItsBlockIsFreed) {
  uint16_t psp = 0;
  ASSERT_EQ(Install(psp), 0);
  ASSERT_TRUE(Ticking(psp));
  EXPECT_TRUE(Owned(psp));
  EXPECT_NE(resident_, ::getpid());
  EXPECT_EQ(::getsid(resident_), resident_);  // away from the terminal's session

  ASSERT_TRUE(pc::mcb::Free(psp));
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(pc::vec::Get(kStopMark), pc::vec::FarAddress{});  // removed, not stopped
}

TEST_F(Resident, ATerminateRequestRunsTheStopAndEndsIt) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    uint16_t psp = 0;
    ASSERT_EQ(Install(psp), 0);
    ASSERT_TRUE(Ticking(psp));
    ASSERT_EQ(::kill(resident_, sig), 0);
    EXPECT_EQ(Ended(), 0);
    EXPECT_EQ(pc::vec::Get(kStopMark), (pc::vec::FarAddress{psp, 0x1234}));
    EXPECT_FALSE(Owned(psp));
    pc::vec::Set(kStopMark, {});
    pc::mcb::EndProcess();
  }
}

// A resident that could not run for a while (stopped, or its machine busy) makes up the ticks it
// missed, up to 18 of them, so that what it counts in ticks keeps in step with the clock; a
// longer stall loses the rest, as a PC whose interrupts were off that long does.
TEST_F(Resident, AStalledResidentMakesUpTheTicksItMissedUpTo18) {
  for (double seconds : {0.5, 1.5}) {
    SCOPED_TRACE(seconds);
    uint16_t psp = 0;
    ASSERT_EQ(Install(psp), 0);
    ASSERT_TRUE(Ticking(psp));
    ASSERT_EQ(::kill(resident_, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(resident_, &status, WUNTRACED), resident_);
    ASSERT_TRUE(WIFSTOPPED(status));
    const int missed = Missed(psp);
    const uint32_t last = pc::mem::PeekDword(psp, kLastTick);
    const auto stopped = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double stall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count() *
        pc::clock::kTicksPerSecond;
    ASSERT_EQ(::kill(resident_, SIGCONT), 0);
    // Two ticks after the stall's end the made-up calls are all done.
    ASSERT_TRUE(Eventually(
        [&] { return pc::mem::PeekDword(psp, kLastTick) >= last + uint32_t(stall) + 2; }));
    EXPECT_NEAR(Missed(psp) - missed, std::max(0.0, stall - 18), 2.5) << stall << " ticks";
    ASSERT_TRUE(pc::mcb::Free(psp));
    EXPECT_EQ(Ended(), 0);
    pc::mcb::EndProcess();
  }
}

}  // namespace
