// The fatal-error handler: drives not ready retried, printer faults noted, every other error
// reported.
#include "qvt/app/fatal.h"

#include <string>
#include <vector>

#include "console/machine.h"
#include "console/screen.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/video.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/screen.h"
#include "qvt/ui/window.h"

namespace qvt {

namespace {

constexpr int16_t kMsgDriveNotReady = 20, kRetryTicks = 18;
constexpr uint8_t kEsc = 27;

// Set while the report runs: a failure inside it must not start another report.
bool g_reporting = false;

struct Reporting {
  Reporting() { g_reporting = true; }
  ~Reporting() { g_reporting = false; }
};

// A number as the report writes it: a blank in front, or the minus sign of a negative one.
std::string Signed(int16_t n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

// The lines that say what went wrong, row by row from row 9; an empty text leaves its row. A
// file is as missing when the directory that should hold it is.
std::vector<std::string> ReportLines(int16_t code) {
  if (code == pc::kErrFileNotFound || code == pc::kErrPathNotFound)
    return {"Unexpected Application Error", "", "Can't find: " + LastFileName};
  return {"Unexpected Application Error", "Error:" + Signed(code) + " at:" + Signed(HelpContext),
          "Please note error situation", "and send in RETURNME file."};
}

// The screen blank in attribute 7 and the cursor on row 24, where the shell goes on.
[[noreturn]] void EndProgram() {
  CLRROWS(1, 25, 7);
  pc::video::SetCursorPosition(23, 0);
  pc::Exit(1);
}

[[noreturn]] void Report(int16_t code) {
  Reporting reporting;
  console::PlayEffect(6);
  // Its memory is what the report may need; none of the report's texts comes from it.
  std::vector<std::string>().swap(UiText);

  WINDOW(8, 20, 15, 59, 7, 2, 7);
  std::vector<std::string> lines = ReportLines(code);
  std::string last_words;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    console::PutText(lines[i], int16_t(9 + i), i == 0 ? 26 : 22, 255);
    last_words += lines[i] + "\r\n";
  }
  console::PutText("Press any key to terminate program.", 13, 22, 255);
  // Handed over before the wait, so the report still reaches the shell when a signal, not a
  // key, ends the wait.
  pc::SetLastWords(last_words);

  pc::kbd::ReadKey();
  CLOSEWIN();
  EndProgram();
}

// The key typed within the ticks, 0 when none was; the wait blocks until a key or the ticks
// have passed, so it keeps the processor idle.
uint16_t KeyWithin(int16_t ticks) {
  const int32_t start = console::ReadTicks();
  while (pc::kbd::PeekKey() < 0) {
    int32_t now = console::ReadTicks();
    if (now - start >= ticks || now < start) return 0;  // also when midnight reset the count
    pc::kbd::IdleUntilEvent(ticks - (now - start));
  }
  return pc::kbd::ReadKey();
}

// Message 20 as the line shows it, without the blanks that pad it to the line's width.
std::string DriveNotReadyText() {
  std::string reason = MsgText[kMsgDriveNotReady];
  reason.erase(reason.find_last_not_of(' ') + 1);
  return reason;
}

// The user would rather not wait for the drive: the program ends, and the message that was on
// the line is the one line left for the shell.
[[noreturn]] void GiveUpOnDrive() {
  pc::SetLastWords(DriveNotReadyText());
  EndProgram();
}

bool IsPrinterFault(int16_t code) {
  return code == pc::kErrDeviceTimeout || code == pc::kErrDeviceFault || code == pc::kErrOutOfPaper;
}

}  // namespace

pc::ErrorHandler FatalErrorLine(std::function<void(const std::string&)> say) {
  return [say = std::move(say)](int16_t code) {
    if (IsPrinterFault(code)) {
      PrintFault = -1;
      return pc::ErrorAction::Resume;
    }
    if (code == pc::kErrFileNotFound || code == pc::kErrPathNotFound)
      say("Can't find: " + LastFileName);
    else if (code == pc::kErrDiskNotReady)
      say(DriveNotReadyText());
    else
      say(pc::ErrorText(code) + " (error " + std::to_string(code) + ")");
    pc::Exit(1);
  };
}

pc::ErrorAction FatalErrorHandler(int16_t code) {
  if (g_reporting) pc::Exit(1);
  switch (code) {
    case pc::kErrDiskNotReady:
      console::PlayEffect(6);
      MsgNum = kMsgDriveNotReady;
      DISPMSG();
      // A drive that stays empty is retried once a second until a disk is in it; Esc gives up
      // and any other key tries again at once.
      if ((KeyWithin(kRetryTicks) & 0xFF) == kEsc) GiveUpOnDrive();
      return pc::ErrorAction::Retry;
    case pc::kErrDeviceTimeout:
    case pc::kErrDeviceFault:
    case pc::kErrOutOfPaper:
      console::PlayEffect(4);
      PrintFault = -1;
      return pc::ErrorAction::Resume;
    default:
      Report(code);
  }
}

}  // namespace qvt
