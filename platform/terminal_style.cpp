// What kind of terminal this is: 16 colours or 8 (from terminfo, COLORTERM), the Linux console or
// not, whether it can address its cursor, its line-drawing set.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// What an entry says: its max_colors number (-1 when it has none) and the capabilities the
// renderer can use.
struct Entry {
  int colours = -1;
  bool bce = false, ech = false, rep = false, cup = false;
  std::string acsc, smacs, rmacs, enacs;
};

// A compiled entry is a header of six little-endian shorts (magic, sizes of the names,
// booleans, numbers, strings), then the names, the booleans, a pad to an even offset, the
// numbers and the offsets of the strings (negative: absent). Nothing when the file is missing
// or not an entry.
std::optional<Entry> ReadEntry(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  unsigned char buf[32768];
  size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  auto word = [&](size_t at) { return at + 1 < n ? buf[at] | buf[at + 1] << 8 : -1; };
  constexpr int kBackColorErase = 28, kMaxColours = 13, kEraseChars = 37, kRepeatChar = 121,
                kCursorAddress = 10, kEnterAlternate = 25, kExitAlternate = 38, kAcsChars = 146,
                kEnableAcs = 155;
  int magic = word(0), names = word(2), booleans = word(4), numbers = word(6), strings = word(8),
      table = word(10);
  int width = magic == 0432 ? 2 : magic == 01036 ? 4 : 0;
  if (width == 0 || names < 0 || booleans < 0 || numbers < 0 || strings < 0 || table < 0)
    return std::nullopt;
  Entry entry;
  size_t at = 12 + size_t(names);
  entry.bce =
      booleans > kBackColorErase && at + kBackColorErase < n && buf[at + kBackColorErase] == 1;
  at += size_t(booleans);
  at += at & 1;
  if (numbers > kMaxColours && at + width * (kMaxColours + 1) <= n) {
    uint32_t raw = 0;
    for (int i = width - 1; i >= 0; --i) raw = raw << 8 | buf[at + width * kMaxColours + i];
    int value = width == 2 ? int16_t(raw) : int32_t(raw);
    entry.colours = value < 0 ? -1 : value;
  }
  at += size_t(width) * size_t(numbers);
  auto has_string = [&](int index) {
    return index < strings && int16_t(word(at + 2 * index)) >= 0;
  };
  // A string's text, from the table after the offsets; empty when absent or cut short.
  auto text = [&](int index) {
    if (!has_string(index)) return std::string();
    size_t from = at + 2 * size_t(strings) + size_t(int16_t(word(at + 2 * index)));
    size_t end = std::min(n, at + 2 * size_t(strings) + size_t(table));
    std::string value;
    for (size_t i = from; i < end && buf[i] != 0; ++i) value += char(buf[i]);
    return value;
  };
  entry.ech = has_string(kEraseChars);
  entry.rep = has_string(kRepeatChar);
  entry.cup = !text(kCursorAddress).empty();
  entry.acsc = text(kAcsChars);
  entry.smacs = text(kEnterAlternate);
  entry.rmacs = text(kExitAlternate);
  entry.enacs = text(kEnableAcs);
  return entry;
}

std::optional<Entry> TerminfoEntry(const std::string& term) {
  if (term.empty() || term.find('/') != std::string::npos) return std::nullopt;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", (unsigned char)term[0]);
  for (const std::string& dir : TerminfoDirs())
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)})
      if (std::optional<Entry> entry = ReadEntry(dir + "/" + sub + "/" + term)) return entry;
  return std::nullopt;
}

}  // namespace

Style StyleOf(const char* term, const char* colorterm) {
  std::string name = term ? term : "";
  bool linux_console = name == "linux" || name.starts_with("linux-");
  std::optional<Entry> found = TerminfoEntry(name);
  Entry entry = found.value_or(Entry{});
  bool modern = (colorterm && *colorterm) || entry.colours < 0;
  Style style{!modern && entry.colours < 16, linux_console, entry.bce, entry.ech, entry.rep};
  // The console erases in the colours set and knows ECH, but not REP; it addresses its
  // cursor even where its entry is not installed.
  if (name == "linux") style = {true, true, true, true, false};
  style.cup = entry.cup || name == "linux";
  style.acsc = entry.acsc;
  style.smacs = entry.smacs;
  style.rmacs = entry.rmacs;
  style.enacs = entry.enacs;
  return style;
}

}  // namespace pc::term
