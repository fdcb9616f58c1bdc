// The Linux options, answered on standard output before the emulated PC starts.
#include "platform/host_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace pc {

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const std::string& name,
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
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: standard output: %s\n", name.c_str(), std::strerror(errno));
  return 1;
}

std::optional<int> AnswerHostOption(int argc, char** argv, const std::string& name,
                                    const std::string& usage) {
  if (auto code = AnswerHelpOrVersion(argc, argv, name, usage)) return code;
  // A word the user meant as a Linux option would otherwise reach the DOS program as a file
  // name, and PRQUEUE would stay resident to print it.
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word.starts_with("--") && word != "--help" && word != "--version")
      return RefuseOption(name, argv[i]);
  }
  return std::nullopt;
}

int RefuseOption(const std::string& name, const std::string& option) {
  std::fprintf(stderr, "%s: unknown option %s (try --help)\n", name.c_str(), option.c_str());
  return 2;
}

}  // namespace pc
