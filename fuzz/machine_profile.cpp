// Machine profiles: any file is read or refused with a ProfileError, nothing else.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = std::filesystem::temp_directory_path() /
                                  ("qvt-fuzz-profile-" + std::to_string(::getpid()) + ".ini");
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  try {
    pc::LoadProfileFile(path, std::filesystem::temp_directory_path() / "qvt-fuzz-home");
  } catch (const pc::ProfileError&) {
  }
  return 0;
}
