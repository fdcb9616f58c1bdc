// PRQUEUE's command line on any bytes, run against a resident copy: the options read are in
// range, the copy's block stays sound, every line written ends in CR LF, and no error reaches
// the program.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/mcb_chain.h"
#include "platform/pc.h"
#include "platform/printer.h"
#include "prqueue/background.h"
#include "prqueue/prqueue.h"
#include "prqueue/queueblock.h"
#include "prqueue/resident.h"

namespace {

uint16_t g_psp = 0;

// C: holds a few files to queue, both printers take everything.
void SetUpMachine() {
  auto root =
      std::filesystem::temp_directory_path() / ("qvt-fuzz-prqueue-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "c" / "QVT");
  for (const char* file : {"c/QVT/A.TXT", "c/QVT/QVTPRINT.000", "c/README"})
    std::ofstream(root / file) << "printed";
  pc::BootForTest();
  pc::Machine().drives['C'].host = (root / "c").string();
  pc::Machine().lpt[0].target = pc::Machine().lpt[1].target = "sim";
  pc::printer::Reset();
  pc::dos::Reset();
  pc::dos::ChangeDir("C:\\QVT");
  pc::SetErrorHandler([](int16_t) -> pc::ErrorAction { __builtin_trap(); });
}

void Install() {
  g_psp = pc::mcb::chain::ClaimProgram(prqueue::kProgramParagraphs, "PRQUEUE");
  prqueue::SetUpInstallation({}, prqueue::DataSegment(g_psp));
  prqueue::PlaceResident(g_psp);
  prqueue::StartBackground(prqueue::DataSegment(g_psp));
}

bool Lines(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  return text.empty() || text.back() == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUpMachine(), Install(), true);
  (void)ready;
  const prqueue::Options o =
      prqueue::ReadCommandLine(std::string(reinterpret_cast<const char*>(data), size));
  if (o.port != 0 && o.port != 1) __builtin_trap();
  if (o.cancel < prqueue::kCancelCurrent || o.cancel > 4) __builtin_trap();
  if (!o.file.empty() && o.file != o.typed) __builtin_trap();

  if (!Lines(prqueue::WorkOnResident(o, g_psp))) __builtin_trap();
  if (prqueue::FindResident() != g_psp) Install();  // removed: a new copy for the next input
  const uint16_t queue = prqueue::DataSegment(g_psp);
  prqueue::BackgroundPrint();
  if (prqueue::StatusByte(queue) & ~(prqueue::kNotReadyBit | prqueue::kQueueFullBit))
    __builtin_trap();
  if (prqueue::AddSlot(queue) > 3 || prqueue::PrintSlot(queue) > 3) __builtin_trap();
  return 0;
}
