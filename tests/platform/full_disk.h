// A small filesystem filled to its last byte, for the tests of what a full disk does.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

namespace pctest {

// A 64 KiB tmpfs mounted on dir for the life of the object and filled; not mounted where
// that is not allowed (mounted says which).
struct FullDisk {
  std::filesystem::path dir;
  bool mounted = false;
  explicit FullDisk(const std::filesystem::path& where) : dir(where) {
    std::filesystem::create_directories(dir);
    mounted = ::mount("none", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
    int fd = mounted ? ::open((dir / "FILL").c_str(), O_WRONLY | O_CREAT, 0644) : -1;
    char block[512] = {};
    while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
    }
    if (fd >= 0) ::close(fd);
  }
  ~FullDisk() {
    if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
  }
};

}  // namespace pctest
