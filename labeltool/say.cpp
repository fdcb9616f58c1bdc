// The program's lines on standard error and its text on standard output.
#include "labeltool/say.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/charset.h"
#include "qvt/state/state.h"

namespace labeltool {

namespace {
// Stays set until the next SetSubject; while empty, SayText leaves out the "FILE: " part.
std::string g_subject;
}  // namespace

void SetSubject(const std::string& file) {
  g_subject = file;
}

int SayError(const std::string& cp437_text) {
  std::string what = cp437_text;
  // For blanks alone, npos + 1 wraps to 0 and the whole text goes.
  what.erase(what.find_last_not_of(' ') + 1);
  return SayText(pc::charset::ToUtf8(what));
}

int SayText(const std::string& utf8_text) {
  const std::string subject = g_subject.empty() ? "" : g_subject + ": ";
  std::fprintf(stderr, "%s: %s%s\n", kProgramName, subject.c_str(), utf8_text.c_str());
  return 1;
}

int SayMessage(int n) {
  // A number outside the table gives a line with no text, still with exit code 1.
  return SayError(n >= 0 && size_t(n) < qvt::MsgText.size() ? qvt::MsgText[size_t(n)] : "");
}

bool WriteOut(const std::string& text) {
  errno = 0;
  // stdout is buffered, so a full disk may show only at the flush.
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return true;
  // Printed without the subject: the failure is standard output's, not the label file's.
  std::fprintf(stderr, "%s: standard output: %s\n", kProgramName, std::strerror(errno));
  return false;
}

}  // namespace labeltool
