// QVT, the label program.
#include "platform/host_options.h"
#include "platform/pc.h"
#include "platform/provision.h"
#include "qvt/app/startup.h"

namespace {

// Small letters and any order work for /LJ because start-up capitalises the command tail and
// searches the whole of it.
const char kUsage[] =
    "Usage: qvt [/LJ] [/Mn] [/Vnnnnn]\n"
    "       qvt --help | --version\n"
    "\n"
    "QVT, the full-screen label program, on the label suite's emulated PC.\n"
    "\n"
    "  /LJ        print with the LaserJet command set (without it: Epson FX)\n"
    "  /Mn        LaserJet top margin of n lines (the one character after /M)\n"
    "  /Vnnnnn    LaserJet vertical motion index (up to five characters after /V)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "The options may be written in small letters and stand in any order.\n"
    "The PC lives in $QVT_HOME (default ~/.qvt if you have one, else\n"
    "~/.local/share/qvt): drive C: is $QVT_HOME/c, its profile\n"
    "$QVT_HOME/machine.ini or the file named by $QVT_MACHINE. An installed\n"
    "qvt gives the program directory C:\\QVT the shipped files and links to the\n"
    "programs at every start; a file already there is kept. See qvt(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto code = pc::AnswerHostOption(argc, argv, "qvt", kUsage)) return *code;
  // Comes after the host options, so --help and --version leave the PC's directories alone, and
  // before RunProgram, because StartUp reads the language file from the program directory.
  pc::ProvisionDefaultPc();
  // The program's own block: what it takes of the PC's memory before it checks what is left.
  constexpr uint16_t kProgramParagraphs = 0x2400;
  // 0x2400 paragraphs are 147456 bytes, or 144 KB; a larger block leaves less for CheckMemory to
  // find. QvtMain does not return normally: MainMenu loops until something calls pc::Exit.
  return pc::RunProgram({"QVT.EXE", true, kProgramParagraphs}, argc, argv, qvt::QvtMain);
}
