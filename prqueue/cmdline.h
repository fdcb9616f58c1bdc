// PRQUEUE's command line: a file name and the options /LPT1, /LPT2, /L, /C1-/C4, /C, /R and
// /ND anywhere in it, in any order and case, each honoured at its first occurrence.
#pragma once

#include <string>

namespace prqueue {

struct Options {
  int port = 0;  // 0 LPT1, 1 LPT2
  bool list = false;
  int cancel = 0;  // 0 none, 1-4 the waiting job with that number, -1 the job printing
  bool remove = false;
  bool quiet = false;
  std::string typed;  // what is left once the options are taken out, without outer blanks
  std::string file;   // typed when a file matches it, else empty: no file
};

constexpr int kCancelCurrent = -1;

// Reads the command tail. The file is looked for with DOS's find-first (normal, read-only,
// hidden, system and archive files), and counts only when a file found opens for reading; no
// error of that search reaches the program.
Options ReadCommandLine(const std::string& tail);

}  // namespace prqueue
