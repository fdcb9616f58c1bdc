// QVT, the label program.
#include "platform/pc.h"
#include "qvt/app/startup.h"

int main(int argc, char** argv) {
  // The program's own block: what it takes of the PC's memory before it checks what is left.
  constexpr uint16_t kProgramParagraphs = 0x2400;
  return pc::RunProgram({"QVT.EXE", true, kProgramParagraphs}, argc, argv, qvt::QvtMain);
}
