// QUALIFYP on any typed bytes with any flags: it answers with a status and never lets an error
// reach the program, never moves the current drive, and gives no name after a fault.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/qualifyp.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace {

// C: holds a few directories and files for names to find; A: is a floppy, D: has no disk and
// E: is write-protected.
void SetUpMachine() {
  auto root =
      std::filesystem::temp_directory_path() / ("qvt-fuzz-qualifyp-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "c" / "WORK" / "SUB");
  std::filesystem::create_directories(root / "a");
  std::filesystem::create_directories(root / "e");
  for (const char* file : {"c/WORK/ADDR.LBL", "c/WORK/ADDR.IDX", "c/README.TXT", "a/X.Y"})
    std::ofstream(root / file) << "x";
  pc::BootForTest();
  pc::Machine().drives['C'].host = (root / "c").string();
  pc::Machine().drives['A'].host = (root / "a").string();
  pc::Machine().drives['D'].host = (root / "d").string();
  pc::Machine().drives['E'] = {(root / "e").string(), true};
  pc::dos::Reset();
  pc::dos::ChangeDir("C:\\WORK");
  pc::SetErrorHandler([](int16_t) -> pc::ErrorAction { __builtin_trap(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUpMachine(), true);
  (void)ready;
  if (size < 2) return 0;
  int16_t flags = int16_t(data[0] | data[1] << 8);
  std::string filespec(reinterpret_cast<const char*>(data + 2), size - 2);
  int current = pc::dos::CurrentDrive();

  int16_t status = -1;
  std::string drive, directory, name, extension;
  std::string completed =
      common::QUALIFYP(filespec, flags, status, drive, directory, name, extension);

  if (status < 0 || status > 9 || status == 4) __builtin_trap();
  if (status != 0 && !completed.empty()) __builtin_trap();
  if (status == 0 && completed.compare(0, drive.size() + directory.size(), drive + directory))
    __builtin_trap();
  if (pc::dos::CurrentDrive() != current) __builtin_trap();
  return 0;
}
