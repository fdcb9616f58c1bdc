// The manual HELPGEN makes of a help file: every help page a titled section, three sections
// on each printed page of 60 lines with its page number, all indented by 10 blanks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace helpgen {

// Where the manual's lines come from and go to: next_line gives the help file's next line
// (false once its text is exhausted), write_line takes a manual line without its line end,
// and progress hears the count of lines read after every line.
struct ManualStreams {
  std::function<bool(std::string& line)> next_line;
  std::function<void(const std::string& line)> write_line;
  std::function<void(int32_t lines_read)> progress;
};

// Turns the whole help text into the manual.
void WriteManual(const ManualStreams& streams);

// Converts the help file into the manual file, both DOS names, the manual created anew; its
// lines end in CR LF. DOS errors go to the error handler.
void ConvertHelpFile(const std::string& help_file, const std::string& manual_file,
                     const std::function<void(int32_t lines_read)>& progress);

}  // namespace helpgen
