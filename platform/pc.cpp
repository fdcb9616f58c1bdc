// Starting a program on the emulated PC and ending it through one exit path.
#include "platform/pc.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/cups_library.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/hangup.h"
#include "platform/home.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mcb.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/printer.h"
#include "platform/printer_cups.h"
#include "platform/printer_held.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace pc {

namespace {

std::string g_tail;
std::string g_program_file;
std::string g_last_words;

// The machine as it is when a program starts, apart from shared memory.
void ResetDevices() {
  SetErrorHandler({});
  ClearLastError();
  hangup::Reset();
  mem::Reset();
  ResetPorts();
  speaker::Reset();
  if (Machine().virtual_clock)
    clock::UseVirtual(0);
  else
    clock::UseReal();
  video::Reset();
  kbd::Reset();
  printer::Reset();
  dos::Reset();
  g_last_words.clear();
}

// The folder of the machine's memory, made when missing, must be a directory of this user's
// that nobody else may enter: whoever can write there can put a memory of their own in its
// place for every program of the machine, PRQUEUE's resident as well as QVT.
bool OwnRunFolder(const std::string& run, std::string& why) {
  const int made = ::mkdir(run.c_str(), 0700) == 0 ? 0 : errno;
  struct stat st {};
  if (::lstat(run.c_str(), &st) != 0) {
    why = "cannot make " + run + " for the machine's memory: " + std::strerror(made ? made : errno);
    return false;
  }
  const char* wrong = S_ISLNK(st.st_mode)        ? "it is a symbolic link"
                      : !S_ISDIR(st.st_mode)     ? "it is not a directory"
                      : st.st_uid != ::geteuid() ? "it belongs to another user"
                      : (st.st_mode & 077) != 0  ? "other users may use it"
                                                 : nullptr;
  if (wrong) why = "will not keep the machine's memory in " + run + ": " + wrong;
  return wrong == nullptr;
}

}  // namespace

const std::string& CommandTail() {
  return g_tail;
}
std::string ProgramPath() {
  return Machine().dos_home + g_program_file;
}
int DosVersion() {
  return Machine().dos_version;
}
void SetLastWords(const std::string& text) {
  g_last_words = text;
}
void SetCommandTail(const std::string& tail) {
  g_tail = tail;
}

void BootForTest() {
  SetBackend(nullptr);
  Machine() = LoadProfileFile("", std::filesystem::temp_directory_path() / "qvt-test-home");
  Machine().virtual_clock = true;
  g_tail.clear();
  g_program_file = "TEST.EXE";
  ResetDevices();
  mcb::FormatPrivate();
}

int RunProgram(const ProgramInfo& info, int argc, char** argv, const std::function<int()>& main) {
  // A file grown past the limit of the shell (ulimit -f) must fail as a full disk does, not end
  // the program with the terminal still taken.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    Machine() = LoadProfile();
  } catch (const ProfileError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  g_program_file = info.file;
  g_tail.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) g_tail += ' ';
    g_tail += argv[i];
  }
  ResetDevices();

  // The machine's memory is this user's alone. The home is made first: its run folder's name
  // comes from the home's full path, which a link in it changes once it is there. The runtime
  // folder itself is the system's to make; the suite's folder in it is kept private.
  std::error_code ec;
  std::filesystem::create_directories(Machine().home, ec);
  const std::string runtime = RuntimeFolder();
  const std::string run = RunFolder(Machine().home);
  std::string why;
  if ((!runtime.empty() && !OwnRunFolder(runtime, why)) || !OwnRunFolder(run, why) ||
      !mcb::StartProcess(run + "/memory", info.paragraphs, why)) {
    std::fprintf(stderr, "%s: %s\n", info.file.c_str(), why.c_str());
    return 1;
  }
  // A CUPS queue without its library reads off line and keeps its jobs held, which is said
  // once, before the screen is taken. Only a profile that names a queue loads the library.
  for (int port = 0; port < 2; ++port)
    if (Machine().lpt[port].target.rfind("cups:", 0) == 0 && printer::Cups() == nullptr) {
      std::fprintf(stderr, "%s: the CUPS queue of LPT%d stays off line, its jobs held: %s\n",
                   info.file.c_str(), port + 1, printer::CupsLibraryError().c_str());
      break;
    }
  // Jobs an earlier program of the PC could not hand over are waiting for any that starts.
  printer::CupsHandOverHeld();
  if (info.needs_screen) {
    std::string why;
    std::unique_ptr<Backend> terminal = OpenTerminal(why);
    if (!terminal) {
      std::fprintf(stderr, "%s: %s\n", info.file.c_str(), why.c_str());
      mcb::EndProcess();
      return 1;
    }
    SetBackend(std::move(terminal));
  }

  int code = 0;
  try {
    code = main();
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  printer::EndIdleJobs(true);
  CurrentBackend().Shutdown(g_last_words);
  SetBackend(nullptr);
  // No print call is left to hear of a job that ended with the program.
  for (int port = 0; port < 2; ++port)
    if (printer::JobLost(port))
      std::fprintf(stderr, "%s: the last print job for LPT%d was not written out whole (%s)\n",
                   info.file.c_str(), port + 1, Machine().lpt[port].target.c_str());
  for (const auto& [queue, count] : printer::held::Waiting())
    std::fprintf(stderr,
                 "%s: print jobs waiting for the CUPS queue %s: %d, in %s; QVT or PRQUEUE hands "
                 "them over at its next start\n",
                 info.file.c_str(), queue.c_str(), count, printer::held::Folder().c_str());
  mcb::EndProcess();
  return code;
}

}  // namespace pc
