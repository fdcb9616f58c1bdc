// Taking the options out of the command line one after the other, the file name being what is
// left.
#include "prqueue/cmdline.h"

#include <algorithm>

#include "platform/dos.h"
#include "platform/errors.h"

namespace prqueue {

namespace {

constexpr uint8_t kAnyFile =
    pc::dos::kAttrReadOnly | pc::dos::kAttrHidden | pc::dos::kAttrSystem | pc::dos::kAttrArchive;

// Blanks out the option's first occurrence, with as many characters as width from it on (as
// far as the line goes); npos when it does not occur.
size_t TakeOut(std::string& line, const std::string& option, size_t width) {
  size_t at = line.find(option);
  if (at == std::string::npos) return at;
  size_t n = std::min(width, line.size() - at);
  line.replace(at, n, n, ' ');
  return at;
}

// The directory part of a search pattern (C:\DIR\, C: or nothing): where what it finds lies.
std::string DirectoryOf(const std::string& pattern) {
  size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string::npos) return pattern.substr(0, cut + 1);
  return pattern.size() >= 2 && pattern[1] == ':' ? pattern.substr(0, 2) : std::string();
}

// A file found that cannot be opened for reading would be queued and never printed: a link
// out of the drive (the suite's programs are such links) is found as a file but never opened.
bool Matches(const std::string& name) {
  pc::ScopedErrorHandler quiet(pc::IgnoreErrors);
  pc::dos::FindState state;
  pc::dos::FindEntry entry;
  for (bool found = pc::dos::FindFirst(name, kAnyFile, state, entry); found;
       found = pc::dos::FindNext(state, entry)) {
    const pc::dos::Handle h = pc::dos::Open(DirectoryOf(name) + entry.name, pc::dos::Mode::Input);
    if (h >= 0) return pc::dos::Close(h), true;
  }
  return false;
}

}  // namespace

Options ReadCommandLine(const std::string& tail) {
  Options o;
  std::string line = tail.substr(std::min(tail.find_first_not_of(" \t"), tail.size()));
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');

  if (size_t at = line.find("/LPT"); at != std::string::npos) {
    int port = at + 4 < line.size() ? line[at + 4] - '1' : -1;
    o.port = port == 1 ? 1 : 0;
    TakeOut(line, "/LPT", 5);
  }
  o.list = TakeOut(line, "/L", 2) != std::string::npos;
  for (int n = 1; n <= 4 && o.cancel == 0; ++n)
    if (TakeOut(line, "/C" + std::to_string(n), 3) != std::string::npos) o.cancel = n;
  if (o.cancel == 0 && TakeOut(line, "/C", 2) != std::string::npos) o.cancel = kCancelCurrent;
  o.remove = TakeOut(line, "/R", 2) != std::string::npos;
  o.quiet = TakeOut(line, "/ND", 3) != std::string::npos;

  size_t first = line.find_first_not_of(" \t"), last = line.find_last_not_of(" \t");
  if (first != std::string::npos) o.typed = line.substr(first, last - first + 1);
  if (!o.typed.empty() && Matches(o.typed)) o.file = o.typed;
  return o;
}

}  // namespace prqueue
