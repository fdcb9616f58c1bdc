// PRQUEUE [file] [/LPT1 | /LPT2] [/L] [/C[n]] [/R] [/ND]: the print queue.
#include "platform/pc.h"
#include "prqueue/prqueue.h"
#include "prqueue/resident.h"

int main(int argc, char** argv) {
  return pc::RunProgram({"PRQUEUE.COM", false, prqueue::kProgramParagraphs}, argc, argv,
                        prqueue::QueueMain);
}
