// What the program tells its user: one line on standard error, "qvt-labels: FILE: WHAT", in
// UTF-8; and the text it writes on standard output.
#pragma once

#include <string>

namespace labeltool {

inline constexpr const char* kProgramName = "qvt-labels";

// The file the program works on, as the user named it: the lines that follow name it.
void SetSubject(const std::string& file);
// The line for a text of the PC's code page (a message of the language file, a fatal error),
// without its trailing blanks; returns the exit code 1.
int SayError(const std::string& cp437_text);
// The line for a text in UTF-8: a refusal of the readers of other programs' files, the program's
// own words.
int SayText(const std::string& utf8_text);
// The line for message n of the language file.
int SayMessage(int n);
// Writes the text on standard output, all of it: false, with the error line said, when standard
// output did not take it.
bool WriteOut(const std::string& text);

}  // namespace labeltool
