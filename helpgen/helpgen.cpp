// HELPGEN's dialogue at its fixed screen positions, in the colours of a plain DOS screen.
#include "helpgen/helpgen.h"

#include <cstdint>
#include <optional>
#include <string>

#include "common/qualifyp.h"
#include "console/files.h"
#include "console/screen.h"
#include "helpgen/field.h"
#include "helpgen/filename.h"
#include "helpgen/manual.h"
#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/pc.h"

namespace helpgen {

namespace {

constexpr int16_t kNormal = 7, kField = 112;
constexpr int16_t kMessageRow = 14;
constexpr size_t kNameLength = 40;
constexpr int32_t kSpaceNeeded = 125000;
const std::string kInvalid = "Invalid file specification";
const std::string kSameFile = "The manual cannot be the help file itself";

void ClearScreen() {
  console::BlankRect(1, 1, 25, 80, kNormal);
}

// The program's last words: on its screen at row 14 and on the terminal after it.
void Finish(const std::string& message) {
  console::PutText(message, kMessageRow, 2, kNormal);
  pc::SetLastWords(message);
}

// A name typed into a 40-character field at the row, without its trailing blanks; false
// after Esc.
bool AskName(const std::string& prompt, int16_t row, std::string& name) {
  console::PutText(prompt, row, 2, kNormal);
  name.assign(kNameLength, ' ');
  if (!EditField(name, row, 20, kField)) return false;
  name.erase(name.find_last_not_of(' ') + 1);
  return true;
}

// The message of a QUALIFYP status other than 0 (it never gives 4, and 8 needs the must-exist
// flag).
std::string StatusMessage(int16_t status) {
  switch (status) {
    case common::kNameBadDrive:
      return "Drive not available";
    case common::kNameNoDisk:
      return "No disk in drive";
    case common::kNameNoDirectory:
      return "Path not found";
    case common::kNameWildcard:
      return "Wildcards not supported";
    case common::kNameMissing:
      return "No file name given";
    case common::kNameReadOnly:
      return "Disk write-protected";
    default:
      return kInvalid;
  }
}

// The dialogue up to the conversion: the message that ends the program, empty when the
// manual can be written, nothing after Esc. help and manual receive the names to use.
std::optional<std::string> Dialogue(std::string& help, std::string& manual) {
  if (!AskName("Help file name:", 5, help)) return std::nullopt;
  if (!IsFileName(help) || console::FileLength(help) < 0) return kInvalid + " or file not found";
  std::string typed;
  if (!AskName("Manual file name:", 7, typed)) return std::nullopt;
  if (!IsFileName(typed)) return kInvalid;
  int16_t status = 0;
  std::string drive, directory, name, extension;
  manual = common::QUALIFYP(typed, common::kCheckDrive | common::kNeedDirectory, status, drive,
                            directory, name, extension);
  if (status != 0) return StatusMessage(status);
  // Writing the manual over the help file would empty the help file before it is read, under
  // whichever name it is reached.
  if (pc::dos::SameFile(manual, help)) return kSameFile;
  if (console::FileExists(manual)) {
    console::PutText("File exists, overwrite (Y/N)?", 9, 2, kNormal);
    std::string answer = "N";
    if (!EditField(answer, 9, 32, kField) || (answer != "Y" && answer != "y"))
      return "Conversion terminated";
  }
  if (console::DiskFreeBytes(drive) < kSpaceNeeded) return "Insufficient disk space";
  return "";
}

}  // namespace

int HelpGen() {
  // A DOS error the dialogue does not expect (the disk filling up under the manual, say)
  // ends the program with its number and text as the final message.
  pc::SetErrorHandler([](int16_t code) -> pc::ErrorAction {
    Finish("Error " + std::to_string(code) + ": " + pc::ErrorText(code));
    pc::Exit(1);
  });
  ClearScreen();
  console::PutText("Help File Conversion Utility  (Version 1.00)", 2, 17, kNormal);
  std::string help, manual;
  const std::optional<std::string> refusal = Dialogue(help, manual);
  if (!refusal) return 0;
  if (!refusal->empty()) {
    Finish(*refusal);
    return 0;
  }
  ClearScreen();
  std::string shown;
  ConvertHelpFile(help, manual, [&shown](int32_t lines_read) {
    shown = "Processing line: " + std::to_string(lines_read);
    console::PutText(shown, 12, 2, kNormal);
    pc::PresentThrottled();
  });
  pc::SetLastWords(shown);
  return 0;
}

}  // namespace helpgen
