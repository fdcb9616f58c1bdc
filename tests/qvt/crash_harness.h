// Crashes at every step: an operation runs in a forked child on a fresh copy of a drive's
// directory and is killed at its n-th step (a write, commit, delete, rename or replace: see
// pc::dos::KillAtNthStep), so a test can loop n = 1, 2, ... until the operation runs to its end
// and look at the files the crash left after each kill.
//
//   for (int n = 1; qvttest::KilledAtStep('C', drive_c, copy, n, [] { qvt::WriteIndex(); }); ++n)
//     CheckFilesIn(copy);
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/dos.h"
#include "platform/machine.h"
#include "qvt/state/filer.h"

namespace qvttest {

// The directory beside drive C: that KilledAtStep copies the drive into, shown as drive D: so
// a test can open what a crashed child left behind; the current directory stays C:\QVT.
inline std::filesystem::path CopyDriveFor(const std::filesystem::path& drive_c) {
  std::filesystem::path copy = drive_c.string() + "-copy";
  pc::Machine().drives['D'].host = copy.string();
  pc::dos::Reset();
  pc::dos::ChangeDir("C:\\QVT");
  return copy;
}

// Copies original to copy (replacing what copy held), then runs op in a child process whose
// drive letter is mapped to copy, with no file open and the drive's current directory as it
// was. True when the child was killed at step n; false when op ended before it. A child that
// ends any other way fails the test.
inline bool KilledAtStep(char drive, const std::filesystem::path& original,
                         const std::filesystem::path& copy, int n,
                         const std::function<void()>& op) {
  std::filesystem::remove_all(copy);
  std::filesystem::copy(original, copy, std::filesystem::copy_options::recursive);
  const std::optional<std::string> dir = pc::dos::CurrentDir(drive - 'A');
  pid_t child = fork();
  if (child == 0) {
    pc::Machine().drives[drive].host = copy.string();
    pc::dos::Reset();  // closes the parent's files: they belong to the original
    qvt::ForgetSlots();
    if (dir) pc::dos::ChangeDir(std::string(1, drive) + ":\\" + *dir);
    pc::dos::KillAtNthStep(n);
    try {
      op();
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "no child process";
    return false;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    ADD_FAILURE() << "the operation ended with status " << status << " at step " << n;
  return false;
}

}  // namespace qvttest
