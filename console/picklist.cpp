// PickList: a scrolling list in a window to choose one entry from, with the cursor keys and
// letters.
#include <algorithm>

#include "console/screen.h"
#include "platform/keyboard.h"

namespace console {

namespace {

constexpr int16_t kEnter = 13;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51;

// The items first..last of the list, one per row; the ones a list does not hold stay unshown.
struct Window {
  int first, last;
  void Shift(int by) {
    first += by;
    last += by;
  }
};

void Draw(std::span<const std::string> items, int items_shown, const Window& w, int selection,
          int16_t normal_attr, int16_t highlight_attr, int16_t row, int16_t col) {
  for (int i = std::max(w.first, 1); i <= std::min(w.last, items_shown); ++i)
    PutText(items[size_t(i - 1)], int16_t(row + i - w.first), col,
            i == selection ? highlight_attr : normal_attr);
}

// Acts on a movement key; false when it changed nothing.
bool Move(uint8_t scan, int count, int16_t& selection, Window& w) {
  int before = selection, first_before = w.first;
  switch (scan) {
    case kDown:
      if (selection == count) return false;
      if (++selection > w.last) w.Shift(1);
      break;
    case kUp:
      if (selection == 1) return false;
      if (--selection < w.first) w.Shift(-1);
      break;
    case kHome:
      selection = 1;
      w.Shift(1 - w.first);
      break;
    case kEnd:
      selection = int16_t(count);
      w.Shift(count - w.last);
      break;
    case kPgUp: {
      int p = w.last - w.first + 1;
      if (p >= w.first) p = w.first - 1;
      selection = int16_t(selection - p);
      w.Shift(-p);
      break;
    }
    case kPgDn: {
      int p = w.last - w.first + 1;
      if (w.last + p > count) p = count - w.last;
      selection = int16_t(selection + p);
      w.Shift(p);
      break;
    }
  }
  return selection != before || w.first != first_before;
}

// The entry shown on the clicked cell, or 0 for a click beside the entries.
int EntryAt(pc::kbd::Cell cell, std::span<const std::string> items, int items_shown,
            const Window& w, int16_t row, int16_t col) {
  int i = w.first + cell.row - row;
  if (i < std::max(w.first, 1) || i > std::min(w.last, items_shown)) return 0;
  int width = int(items[size_t(i - 1)].size());
  return cell.col >= col && cell.col < col + width ? i : 0;
}

bool IsMovement(uint8_t scan) {
  return scan == kHome || scan == kUp || scan == kPgUp || scan == kEnd || scan == kDown ||
         scan == kPgDn;
}

}  // namespace

void PickList(std::span<const std::string> items, int16_t height, int16_t& count,
              int16_t& selection, int16_t normal_attr, int16_t highlight_attr, int16_t row,
              int16_t col) {
  // A count beyond the list would show and pick items that are not there.
  int total = std::min<int>(count, int(items.size()));
  if (selection == 0) selection = 1;
  int last = std::min(selection + height - 1, total);
  Window w{std::max(last - height + 1, 1), last};
  Draw(items, total, w, selection, normal_attr, highlight_attr, row, col);

  for (;;) {
    uint16_t key = pc::kbd::ReadKey();
    // A click on an entry chooses it as Enter does; one beside the entries is no key.
    if (key == pc::kbd::kClickWord) {
      int entry = EntryAt(pc::kbd::LastClick(), items, total, w, row, col);
      if (entry == 0) continue;
      selection = int16_t(entry);
      Draw(items, total, w, selection, normal_attr, highlight_attr, row, col);
      count = kEnter;
      return;
    }
    uint8_t ch = uint8_t(key), scan = uint8_t(key >> 8);
    if (ch != 0 || !IsMovement(scan)) {
      count = ch != 0 ? int16_t(ch) : int16_t(-scan);
      return;
    }
    if (Move(scan, total, selection, w))
      Draw(items, total, w, selection, normal_attr, highlight_attr, row, col);
  }
}

}  // namespace console
