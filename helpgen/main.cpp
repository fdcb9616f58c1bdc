// HELPGEN, the manual builder: asks for a help file and a manual file and writes the manual.
#include "helpgen/helpgen.h"
#include "platform/pc.h"

int main(int argc, char** argv) {
  return pc::RunProgram({"HELPGEN.EXE", true}, argc, argv, helpgen::HelpGen);
}
