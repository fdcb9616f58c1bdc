// Reading the items of the program's own text files: quoted or bare, separated by commas.
#include "qvt/state/items.h"

#include <array>

#include "platform/dos.h"
#include "platform/errors.h"
#include "console/strings.h"
#include "qvt/state/filer.h"

namespace qvt {

namespace {

// Where the reader stands in the file of each slot: the line it is taking items from.
struct Cursor {
  uint32_t generation = 0;
  std::string line;
  size_t pos = 0;
  bool has_line = false;
};
std::array<Cursor, 8> g_cursors;

Cursor& CursorOf(int16_t slot) {
  Cursor& c = g_cursors[size_t(slot) & 7];
  if (c.generation != SlotGeneration(slot)) {
    c = Cursor();
    c.generation = SlotGeneration(slot);
  }
  return c;
}

bool NextLine(int16_t slot, Cursor& c) {
  pc::dos::Handle h = SlotHandle(slot);
  if (h < 0 || !pc::dos::ReadLine(h, c.line)) {
    pc::RaiseError(pc::kErrInputPastEnd);
    return false;
  }
  c.pos = 0;
  c.has_line = true;
  return true;
}

}  // namespace

std::string ReadItem(int16_t slot) {
  Cursor& c = CursorOf(slot);
  if (!c.has_line && !NextLine(slot, c)) return {};
  const std::string& s = c.line;
  size_t i = c.pos;
  while (i < s.size() && s[i] == ' ') ++i;
  std::string item;
  size_t end;
  if (i < s.size() && s[i] == '"') {
    size_t close = s.find('"', i + 1);
    item = s.substr(i + 1, (close == std::string::npos ? s.size() : close) - i - 1);
    end = close == std::string::npos ? s.size() : s.find(',', close + 1);
  } else {
    end = s.find(',', i);
    item = s.substr(i, (end == std::string::npos ? s.size() : end) - i);
    item.erase(item.find_last_not_of(' ') + 1);
  }
  // A comma ends the item and the line goes on; the line end ends it and the line.
  if (end == std::string::npos || end >= s.size())
    c.has_line = false;
  else
    c.pos = end + 1;
  return item;
}

int16_t ReadIntItem(int16_t slot) {
  return console::ParseNumber(ReadItem(slot));
}

}  // namespace qvt
