// The machine a fuzz target runs on: drive C: in a temporary directory of the target's own,
// with one folder on it, booted on the first call.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace fuzz {

// The host directory of drive C: (its real path, with no links in it).
inline const std::filesystem::path& DriveC(const std::string& target, const std::string& folder) {
  static const std::filesystem::path root = [&] {
    auto dir = std::filesystem::temp_directory_path() /
               ("qvt-fuzz-" + target + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / folder);
    dir = std::filesystem::canonical(dir);
    pc::BootForTest();
    pc::Machine().drives['C'].host = dir.string();
    pc::dos::Reset();
    return dir;
  }();
  return root;
}

}  // namespace fuzz
