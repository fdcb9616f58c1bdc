// The real PRQUEUE on a machine whose libcups cannot be loaded: an empty file in its place, in a
// mount namespace of the program's own. A PC that prints elsewhere starts as it always does; one
// whose ports are CUPS queues says once why they stay off line and goes on.
#include <cups/cups.h>
#include <dlfcn.h>
#include <sched.h>
#include <sys/mount.h>

#include "tests/prqueue/machine_fixture.h"

namespace queuetest {
namespace {

// The file the loader found the library in, for this test that is linked with it.
std::string CupsLibraryFile() {
  Dl_info info{};
  return ::dladdr(reinterpret_cast<void*>(&cupsServer), &info) != 0 ? info.dli_fname : "";
}

// In the child: the library's file reads as empty, for this process and what it runs.
bool HideCupsLibrary(const std::string& file) {
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("/dev/null", file.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

std::vector<std::string> LinesNaming(const std::string& text, const std::string& word) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(word) != std::string::npos) lines.push_back(line);
  return lines;
}

TEST_F(QueueMachine, WithoutLibcupsOnlyAProfileNamingAQueueSaysSoInOneLine) {
  const std::string library = CupsLibraryFile();
  ASSERT_FALSE(library.empty());
  const pid_t probe = ::fork();
  if (probe == 0) ::_exit(HideCupsLibrary(library) ? 0 : 1);
  int status = 0;
  ::waitpid(probe, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "needs root for mounts";
  const auto hide = [&] {
    if (!HideCupsLibrary(library)) ::_exit(125);
  };

  // The one line a PC whose ports are CUPS queues gets, up to the loader's own reason.
  const std::string said = "PRQUEUE.COM: the CUPS queue of LPT1 stays off line, its jobs held: ";
  const struct {
    const char* profile;
    bool told;
  } cases[] = {
      {"", false},
      {"lpt1 = cups:LABELS\n", true},
      {"lpt1 = cups:LABELS\nlpt2 = cups:OTHER\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    WriteProfile(c.profile);
    const std::string text = Prqueue({"/L"}, hide);
    const std::vector<std::string> lines = LinesNaming(text, "libcups.so.2");
    ASSERT_EQ(lines.size(), c.told ? 1u : 0u) << text;
    if (c.told) {
      EXPECT_EQ(lines[0].rfind(said, 0), 0u) << text;
    }
    EXPECT_NE(text.find("PRQUEUE  Background printing"), std::string::npos) << text;
    for (pid_t pid : Residents()) ::kill(pid, SIGKILL);
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
  }
}

}  // namespace
}  // namespace queuetest
