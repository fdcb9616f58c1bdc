// The scrolling list chooser: a window of list rows over the keys, a highlight bar that the
// cursor keys move, the list scrolled to keep it in view.
#include "qvt/ui/labvmenu.h"

#include <algorithm>

#include "platform/video.h"
#include "console/screen.h"
#include "console/strings.h"
#include "qvt/state/state.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kFirstRow = 6, kColumn = 5;
constexpr int16_t kHelpTopic = 324;
constexpr char kSeparator = char(196), kCheckMark = char(251);
constexpr int16_t kEnter = 13, kEsc = 27, kBlank = 32, kUp = 0x4800, kDown = 0x5000, kPgUp = 0x4900,
                  kPgDn = 0x5100, kHome = 0x4700, kEnd = 0x4F00;

// What one open list window keeps from call to call: the entries shown (n), the rows of the
// window, the entries scrolled above it and the row that carries the highlight (0: none).
struct ListWindow {
  int16_t entries = 0, rows = 0, offset = 0, highlighted = 0;
};
ListWindow g_list;

bool IsSeparator(const std::string& key) {
  return !key.empty() && key[0] == kSeparator;
}

// The mark column, then the key, as wide as the list; the colours stay those of the window,
// so the highlight bar survives a redraw.
void DrawRows(const std::vector<std::string>& keys, const std::vector<int32_t>& addresses,
              int16_t width) {
  for (int16_t i = 1; i <= g_list.rows; ++i) {
    size_t entry = size_t(g_list.offset + i);
    std::string row = (addresses[entry] < 0 ? std::string(1, kCheckMark) + "   " : "    ");
    row += keys[entry];
    row.resize(size_t(std::max<int16_t>(width, 0)), ' ');
    console::PutText(row, int16_t(kFirstRow + i - 1), kColumn, 255);
  }
}

void DrawHighlight(int16_t current, int16_t width, const std::array<int16_t, 20>& params) {
  if (g_list.entries == 0) return;  // an index without keys has no row to light
  int16_t row = int16_t(kFirstRow + current - g_list.offset - 1);
  if (g_list.highlighted != 0 && g_list.highlighted != row)
    console::RecolourRect(g_list.highlighted, kColumn, g_list.highlighted, width, params[13]);
  console::RecolourRect(row, kColumn, row, width, params[15]);
  g_list.highlighted = row;
}

// The nearest entry from current towards stop (one step at a time) that is not a separator
// line; current when there is none.
int16_t NearestEntry(const std::vector<std::string>& keys, int16_t current, int16_t step,
                     int16_t stop) {
  for (int16_t e = int16_t(current + step); step < 0 ? e >= stop : e <= stop; e += step)
    if (!IsSeparator(keys[size_t(e)])) return e;
  return current;
}

// Moves the highlight for one key; false for a key the list does not act on.
bool Move(const std::vector<std::string>& keys, int16_t& current) {
  ListWindow& w = g_list;
  const int16_t on_screen = int16_t(current - w.offset);  // the highlight's row in the window
  switch (KeyCode) {
    case kUp:
      if (current > 1) current = NearestEntry(keys, current, -1, 1);
      if (current <= w.offset) w.offset = int16_t(current - 1);
      return true;
    case kDown:
      if (current < w.entries) current = NearestEntry(keys, current, 1, w.entries);
      if (current > w.offset + w.rows) w.offset = int16_t(current - w.rows);
      return true;
    case kPgUp:
      if (w.offset > 0) {
        w.offset = std::max<int16_t>(int16_t(w.offset - w.rows), 0);
        current = int16_t(on_screen + w.offset);
      }
      return true;
    case kPgDn:
      w.offset = 2 * w.rows + w.offset < w.entries ? int16_t(w.offset + w.rows)
                                                   : int16_t(w.entries - w.rows);
      current = int16_t(on_screen + w.offset);
      return true;
    case kHome:
      current = 1;
      w.offset = 0;
      return true;
    case kEnd:
      current = w.entries;
      w.offset = int16_t(w.entries - w.rows);
      return true;
    default:
      return false;
  }
}

bool EndsList(int16_t key) {
  return key == kEnter || key == kEsc || key == kBlank || key == 'T' || key == 't';
}

// The first call: which entries there are, how many rows show them, and the window scrolled so
// that current is on it.
void OpenList(const std::vector<std::string>& keys, int16_t& current, int16_t bottom,
              int16_t count) {
  g_list = {};
  g_list.entries = console::LastNonEmpty(keys, count, count);
  int16_t last = std::min<int16_t>(int16_t(kFirstRow + g_list.entries - 1), int16_t(bottom - 1));
  g_list.rows = std::max<int16_t>(int16_t(last - kFirstRow + 1), 0);
  if (g_list.entries == 0) return;
  if (current <= 0 || current > g_list.entries) current = 1;
  if (current > g_list.rows + g_list.offset) g_list.offset = int16_t(current - g_list.rows);
}

}  // namespace

void LABVMENU(const std::vector<std::string>& keys, const std::vector<int32_t>& addresses,
              int16_t& current, int16_t width, int16_t bottom, std::string& key_out, int16_t mode,
              const std::array<int16_t, 20>& params, int16_t count) {
  const int16_t help_before = HelpContext;
  HelpContext = kHelpTopic;
  const pc::video::Cursor cursor = pc::video::GetCursor();
  const bool cursor_shown = CURSVIS() != 0;
  ShowCursor(false);

  // Only entries that both lists hold can be shown.
  const size_t held = std::min(keys.size(), addresses.size());
  count = int16_t(std::clamp<int>(count, 0, held == 0 ? 0 : int(held - 1)));
  if (mode == kListFirstCall) {
    OpenList(keys, current, bottom, count);
  } else if (g_list.entries > 0 && current <= g_list.offset) {
    g_list.offset = int16_t(current - 1);
  }
  DrawRows(keys, addresses, width);
  DrawHighlight(current, width, params);

  for (;;) {
    int16_t no_cursor = 0;
    GETKEY(no_cursor);
    key_out = KeyText;
    if (EndsList(KeyCode)) break;
    if (g_list.entries > 0 && Move(keys, current)) {
      DrawRows(keys, addresses, width);
      DrawHighlight(current, width, params);
    }
    if (mode != kListFirstCall) break;
  }

  pc::video::SetCursorPosition(cursor.row, cursor.col);
  CurRow = int16_t(cursor.row + 1);
  CurCol = int16_t(cursor.col + 1);
  ShowCursor(cursor_shown);
  HelpContext = help_before;
}

}  // namespace qvt
