// PRQUEUE [file] [/LPT1 | /LPT2] [/L] [/C[n]] [/R] [/ND]: the print queue.
#include "platform/host_options.h"
#include "platform/pc.h"
#include "prqueue/prqueue.h"
#include "prqueue/resident.h"

namespace {

// The limit of four files and the range /C1 to /C4 both follow kSlots in queueblock.h, so this
// text must change along with it.
const char kUsage[] =
    "Usage: qvt-prqueue [FILE] [/LPT1 | /LPT2] [/L] [/C[n]] [/R] [/ND]\n"
    "       qvt-prqueue --help | --version\n"
    "\n"
    "PRQUEUE, the label suite's print queue. The first run stays resident and prints\n"
    "FILE, if given, in the background; later runs work on the resident copy.\n"
    "\n"
    "  FILE       a DOS name of the file to queue (four files wait at most)\n"
    "  /LPT1      print on LPT1 (the default); /LPT2 on LPT2\n"
    "  /L         list the waiting files\n"
    "  /C1 - /C4  cancel the waiting file with that number (as /L shows it)\n"
    "  /C         cancel the file being printed\n"
    "  /R         remove the resident copy\n"
    "  /ND        quiet: write no messages\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "The options stand anywhere on the command line, in small or capital letters.\n"
    "See qvt-prqueue(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // An option answered here ends the run with its code, before QueueMain can install or change a
  // resident copy.
  if (auto code = pc::AnswerHostOption(argc, argv, "qvt-prqueue", kUsage)) return *code;
  // 0x0240 paragraphs of 16 bytes make 0x2400 bytes, so the QueueBlock at offset 0200, 256 bytes
  // long, ends at 0300, well inside the block.
  return pc::RunProgram({"PRQUEUE.COM", false, prqueue::kProgramParagraphs}, argc, argv,
                        prqueue::QueueMain);
}
