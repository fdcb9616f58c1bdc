// What kind of terminal this is: 16 colours or 8 (from terminfo, COLORTERM), the Linux console or not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal_render.h"

namespace pc::term {

namespace {

// The directories the terminfo database may live in, in the order the curses library tries.
std::vector<std::string> TerminfoDirs() {
  std::vector<std::string> dirs;
  if (const char* t = std::getenv("TERMINFO")) dirs.push_back(t);
  if (const char* home = std::getenv("HOME")) dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS")) {
    std::string all = list;
    for (size_t start = 0; start <= all.size();) {
      size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      if (end > start) dirs.push_back(all.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs.push_back(d);
  return dirs;
}

// The entry's max_colors number, -1 when the entry or the number is missing. A compiled
// entry is a header of six little-endian shorts (magic, sizes of the names, booleans,
// numbers, strings), then the names, the booleans, a pad to an even offset and the numbers.
int ColoursOfEntry(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  unsigned char buf[4096];
  size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  auto word = [&](size_t at) { return at + 1 < n ? buf[at] | buf[at + 1] << 8 : -1; };
  constexpr int kMaxColours = 13;
  int magic = word(0), names = word(2), booleans = word(4), numbers = word(6);
  int width = magic == 0432 ? 2 : magic == 01036 ? 4 : 0;
  if (width == 0 || names < 0 || booleans < 0 || numbers <= kMaxColours) return -1;
  size_t at = 12 + names + booleans;
  at += at & 1;
  at += size_t(width) * kMaxColours;
  if (at + width > n) return -1;
  uint32_t raw = 0;
  for (int i = width - 1; i >= 0; --i) raw = raw << 8 | buf[at + i];
  int value = width == 2 ? int16_t(raw) : int32_t(raw);
  return value < 0 ? -1 : value;
}

int TerminfoColours(const std::string& term) {
  if (term.empty() || term.find('/') != std::string::npos) return -1;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", (unsigned char)term[0]);
  for (const std::string& dir : TerminfoDirs())
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      int colours = ColoursOfEntry(dir + "/" + sub + "/" + term);
      if (colours >= 0) return colours;
    }
  return -1;
}

}  // namespace

Style StyleOf(const char* term, const char* colorterm) {
  std::string name = term ? term : "";
  bool linux_console = name == "linux" || name.starts_with("linux-");
  if (name == "linux") return {true, true};
  if (colorterm && *colorterm) return {false, linux_console};
  int colours = TerminfoColours(name);
  // Without an entry the terminal is taken for a modern one.
  return {colours >= 0 && colours < 16, linux_console};
}

}  // namespace pc::term
