// mkdata SOURCE OUTPUT: builds a shipped data file of the program directory from its readable
// source. The source is UTF-8; every line that is neither empty nor a note (its first character
// "#") becomes one line of the output in code page 437, ended by CR LF. A character that code
// page 437 cannot show, a control character or broken UTF-8 stops the build with the file and
// the line, and no output is written.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/cp437text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkdata SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::string out, line, error;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!tools::Encode(line, out, error)) {
      std::cerr << argv[1] << ":" << number << ": " << error << "\n";
      return 1;
    }
    out += "\r\n";
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  if (!(file << out) || !file.flush()) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
