// HELPGEN, the manual builder: asks for a help file and a manual file and writes the manual.
#include "helpgen/helpgen.h"
#include "platform/host_options.h"
#include "platform/pc.h"

namespace {

const char kUsage[] =
    "Usage: qvt-helpgen\n"
    "       qvt-helpgen --help | --version\n"
    "\n"
    "HELPGEN, the label suite's manual builder, on its emulated PC. It asks on the\n"
    "screen for the name of a help file (QVT44.HLP in C:\\QVT) and of the manual\n"
    "file to write, both DOS names, and turns the help file into a plain-text\n"
    "manual of numbered pages of 60 lines for the printer. Enter accepts a name,\n"
    "Esc gives up.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "See qvt-helpgen(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto code = pc::AnswerHostOption(argc, argv, "qvt-helpgen", kUsage)) return *code;
  return pc::RunProgram({"HELPGEN.EXE", true}, argc, argv, helpgen::HelpGen);
}
