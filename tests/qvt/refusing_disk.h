// Disks that refuse writes for real: a small file system filled to its last byte, and child
// processes whose files may not grow (RLIMIT_FSIZE) or that may not rename another user's
// files (run as nobody in a directory with the sticky bit).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qvttest {

// A tmpfs of 64 KiB mounted on a directory for the life of the object. Mounting needs root;
// a test run by anyone else runs again inside "unshare -rm", where it is root of its own
// namespace.
class SmallDisk {
 public:
  // Mounts it on dir (made when missing); false when that is not possible here.
  bool Mount(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    if (mount("none", dir.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
    dir_ = dir;
    return true;
  }
  // Takes every byte still free with a file of its own, whose name DOS does not show.
  void Fill() const {
    int fd = open((dir_ / "the-filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'f');
    for (size_t size = block.size(); size > 0; size /= 2)
      while (write(fd, block.data(), size) == ssize_t(size)) {
      }
    close(fd);
  }
  // Gives the bytes the filler took back.
  void Free() const { std::filesystem::remove(dir_ / "the-filler"); }
  ~SmallDisk() {
    if (!dir_.empty()) umount2(dir_.c_str(), MNT_DETACH);
  }

 private:
  std::filesystem::path dir_;
};

// For a test that needs a SmallDisk and cannot mount one: runs the test once more inside
// "unshare -rm" and says how that went (true: it did, and the caller skips its own run).
// False when this process is root already or unshare is not available: then there is no
// small disk to be had, and the caller skips too.
inline bool RanInsideUnshare() {
  if (geteuid() == 0 || std::getenv("QVT_TEST_UNSHARED") || std::system("unshare -rm true") != 0)
    return false;
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::string command = "QVT_TEST_UNSHARED=1 unshare -rm '" +
                              std::filesystem::read_symlink("/proc/self/exe").string() +
                              "' --gtest_filter='" + info->test_suite_name() + "." + info->name() +
                              "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "the test failed inside unshare -rm";
  return true;
}

// Mounts the disk on dir or skips the test (after running it inside unshare -rm, where that
// works).
#define QVT_MOUNT_SMALL_DISK_OR_SKIP(disk, dir)                                  \
  do {                                                                           \
    if (!(disk).Mount(dir)) {                                                    \
      if (qvttest::RanInsideUnshare()) GTEST_SKIP() << "ran inside unshare -rm"; \
      GTEST_SKIP() << "no tmpfs can be mounted here";                            \
    }                                                                            \
  } while (0)

// Runs op in a child process, after prepare has set the child up; the child's exit code is
// op's result (0-255), 255 when op threw. -1 when the child ended any other way.
inline int InChild(const std::function<void()>& prepare, const std::function<int()>& op) {
  pid_t child = fork();
  if (child == 0) {
    prepare();
    int code = 255;
    try {
      code = op();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A child whose files may not grow past limit bytes. SIGXFSZ is ignored, as the program does,
// so a write past the limit fails (EFBIG) instead of ending the process.
inline void LimitFileSize(rlim_t limit) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit r{limit, limit};
  setrlimit(RLIMIT_FSIZE, &r);
}

// A child that runs as the user nobody. In a directory with the sticky bit a rename over a
// file of another user is refused (EPERM), though new files can be made there.
constexpr uid_t kNobody = 65534;
inline void BecomeNobody() {
  if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(254);
}

}  // namespace qvttest
