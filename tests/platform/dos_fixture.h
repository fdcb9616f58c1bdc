// A headless PC whose drive C is a fresh temporary directory; errors are recorded and resumed.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/printer.h"

namespace dostest {

namespace fs = std::filesystem;

// A tmpfs of the given size mounted at dir while the object lives: a disk that really fills
// up. Root mounts it directly, anyone else in a user and mount namespace of this process's
// own; mounted stays false where neither is allowed.
struct SmallDisk {
  SmallDisk(const fs::path& dir, int kib) : dir(dir) {
    fs::create_directories(dir);
    const std::string options = "size=" + std::to_string(kib) + "k";
    mounted = mount("none", dir.c_str(), "tmpfs", 0, options.c_str()) == 0 ||
              (EnterOwnNamespace() && mount("none", dir.c_str(), "tmpfs", 0, options.c_str()) == 0);
  }
  ~SmallDisk() {
    if (mounted) umount2(dir.c_str(), MNT_DETACH);
  }
  static bool EnterOwnNamespace() {
    const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
  fs::path dir;
  bool mounted = false;
};

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::BootForTest();
    static int serial = 0;
    base_ = fs::temp_directory_path() /
            ("qvt-dos-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(base_);
    fs::create_directories(base_ / "c");
    pc::Machine().drives.clear();
    pc::Machine().drives['C'] = {(base_ / "c").string(), false};
    pc::Machine().dos_cwd = "C:\\";
    pc::dos::Reset();
    pc::SetErrorHandler([this](int16_t code) {
      errors_.push_back(code);
      return pc::ErrorAction::Resume;
    });
  }

  void TearDown() override {
    pc::dos::Reset();
    pc::SetErrorHandler({});
    // Read-only entries would keep remove_all from its work.
    for (const auto& e : fs::recursive_directory_iterator(base_))
      if (!e.is_symlink()) chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
    chmod(base_.c_str(), 0755);
    fs::remove_all(base_);
  }

  void MapDrive(char letter, const fs::path& host, bool readonly = false) {
    pc::Machine().drives[letter] = {host.string(), readonly};
    pc::dos::Reset();
  }

  fs::path Host(const std::string& relative) const { return base_ / relative; }

  void Put(const std::string& relative, const std::string& content) {
    fs::create_directories(Host(relative).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << content;
  }

  std::string Get(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The whole content of a DOS file read through the layer; "<error N>" when it will not open.
  std::string ReadDos(const std::string& name) {
    errors_.clear();
    pc::dos::Handle h = pc::dos::Open(name, pc::dos::Mode::Input);
    if (h < 0) return "<error " + std::to_string(errors_.empty() ? 0 : errors_.back()) + ">";
    std::string content;
    char chunk[1000];
    for (int32_t n; (n = pc::dos::Read(h, chunk, sizeof chunk)) > 0;) content.append(chunk, n);
    pc::dos::Close(h);
    return content;
  }

  bool WriteDos(const std::string& name, const std::string& content,
                pc::dos::Mode mode = pc::dos::Mode::Output) {
    pc::dos::Handle h = pc::dos::Open(name, mode);
    if (h < 0) return false;
    bool ok = pc::dos::Write(h, content.data(), int32_t(content.size()));
    return pc::dos::Close(h) && ok;
  }

  // The names a search finds, in order, joined by blanks.
  std::string FindAll(const std::string& pattern, uint8_t mask) {
    pc::dos::FindState state;
    pc::dos::FindEntry entry;
    std::string names;
    for (bool found = pc::dos::FindFirst(pattern, mask, state, entry); found;
         found = pc::dos::FindNext(state, entry))
      names += (names.empty() ? "" : " ") + entry.name;
    return names;
  }

  int16_t LastCode() const { return errors_.empty() ? 0 : errors_.back(); }

  fs::path base_;
  std::vector<int16_t> errors_;
};

}  // namespace dostest
