// A machine of its own on which the real PRQUEUE runs as separate processes: drive C: holds
// C:\QVT, LPT1 prints into a spool directory and LPT2 to a device file that the test can take
// away. Whatever stays resident becomes a child of the test, which ends it at the end.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/mcb.h"
#include "platform/pc.h"

namespace queuetest {

namespace fs = std::filesystem;

// n bytes that differ from position to position, so that a chunk out of place shows.
inline std::string Bytes(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = char(i * 7 + i / 251);
  return bytes;
}

class QueueMachine : public testing::Test {
 protected:
  void SetUp() override {
    // A resident copy outlives the run that installs it: it is handed to this test.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    home = fs::path(testing::TempDir()) /
           ("prqueue-machine-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(home);
    fs::create_directories(home / "c/QVT");
    WriteProfile("");
  }
  void TearDown() override {
    for (pid_t pid : Residents()) ::kill(pid, SIGKILL);
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
    pc::mcb::EndProcess();
    pc::BootForTest();
    fs::remove_all(home);
  }

  void WriteProfile(const std::string& more) {
    std::ofstream(home / "machine.ini")
        << "drive.C = " << (home / "c").string() << "\nlpt1 = spool:" << (home / "printed").string()
        << "\nlpt2 = device:" << (home / "lp2").string() << "\n"
        << more;
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((home / relative).parent_path());
    std::ofstream(home / relative, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(home / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs PRQUEUE.COM in C:\QVT with the arguments and returns what it writes; in_child, when
  // given, changes the child's world before it runs the program.
  std::string Prqueue(const std::vector<std::string>& args,
                      const std::function<void()>& in_child = {}) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(out[0]);
      ::close(out[1]);
      if (in_child) in_child();
      if (::chdir((home / "c/QVT").c_str()) != 0) ::_exit(126);
      ::setenv("QVT_HOME", home.c_str(), 1);
      ::setenv("QVT_MACHINE", (home / "machine.ini").c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(kProgram)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(kProgram, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return text;
  }

  // The resident processes: the live children of the test.
  static std::vector<pid_t> Residents() {
    std::vector<pid_t> pids;
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string name = e.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string stat = ProcFile(e.path() / "stat");
      size_t paren = stat.rfind(')');
      if (paren == std::string::npos) continue;
      std::istringstream fields(stat.substr(paren + 1));
      std::string state;
      pid_t parent = 0;
      fields >> state >> parent;
      if (parent == ::getpid() && state != "Z") pids.push_back(pid_t(std::stol(name)));
    }
    return pids;
  }
  // A process may end while it is looked at: its files then read as nothing (a stream would
  // throw at the read that fails with "No such process").
  static std::string ProcFile(const fs::path& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    ::close(fd);
    return text;
  }
  // Waits for a resident process to end and reaps it.
  static bool Ended(pid_t pid) {
    return Eventually([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; });
  }
  static bool Eventually(const std::function<bool()>& condition, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 20) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
  }

  // The jobs in LPT1's spool directory, in the order they were printed.
  std::vector<std::string> SpoolJobs() const {
    std::vector<fs::path> files;
    if (fs::exists(home / "printed"))
      for (const auto& e : fs::directory_iterator(home / "printed")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> jobs;
    for (const fs::path& f : files) jobs.push_back(Read(fs::relative(f, home)));
    return jobs;
  }

  // The test as one more program of the machine, sharing its memory.
  void Attach() {
    pc::BootForTest();
    std::string why;
    ASSERT_TRUE(pc::mcb::StartProcess((home / "run/memory").string(), 0x10, why)) << why;
  }

  static constexpr const char* kProgram = TEST_BINARY_DIR "/prqueue/prqueue";
  fs::path home;
};

}  // namespace queuetest
