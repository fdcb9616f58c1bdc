// --help and --version, answered on standard output before the emulated PC starts.
#include "platform/host_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace pc {

// Looks only at argv[1], prints the matching text, and lets one check of stdout at the end choose
// the exit code.
std::optional<int> AnswerHostOption(int argc, char** argv, const std::string& name,
                                    const std::string& usage) {
  if (argc < 2) return std::nullopt;
  std::string_view option = argv[1];
  if (option == "--help") {
    std::fputs(usage.c_str(), stdout);
  } else if (option == "--version") {
    std::printf("%s (label suite) %s\n", name.c_str(), QVT_SUITE_VERSION);
  } else {
    return std::nullopt;
  }
  // Output is buffered, so a failed write may show only at the flush; ferror also catches one that
  // failed earlier.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: standard output: %s\n", name.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace pc
