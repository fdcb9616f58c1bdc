// WINDOW and CLOSEWIN: pop-up windows over memory blocks, putting back what they covered.
#include "qvt/ui/window.h"

#include <algorithm>
#include <array>

#include "platform/mcb.h"
#include "console/screen.h"

namespace qvt {

namespace {

constexpr int16_t kLevels = 5;

// One open window: its rectangle and the DOS block holding the cells it covers (segment 0
// when nothing was saved, and so nothing may be put back).
struct Level {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
  uint16_t buffer = 0;
};

std::array<Level, kLevels + 1> g_levels;  // level 0 unused: the depth is the top's level
int16_t g_depth = 0;

// A block for the rectangle's cells, two bytes each; 0 when DOS has none that large.
uint16_t AllocateBuffer(const Level& at) {
  int32_t rows = std::max(0, at.bottom - at.top + 1);
  int32_t cols = std::max(0, at.right - at.left + 1);
  int32_t paragraphs = rows * cols * 2 / 16 + 1;
  return paragraphs <= 0xFFFF ? pc::mcb::Allocate(uint16_t(paragraphs)) : 0;
}

void OpenWindow(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t fill,
                int16_t style, int16_t frame_attr) {
  // A window past the fifth level is counted, so that its close stays paired, but it is
  // neither saved nor drawn. The same holds when memory runs out: a window that could not
  // save what it covers must not draw over it.
  ++g_depth;
  if (g_depth > kLevels) return;
  Level& level = g_levels[size_t(g_depth)];
  level = {top, left, bottom, right, 0};
  level.buffer = AllocateBuffer(level);
  if (level.buffer == 0) return;
  console::SaveRect(top, left, bottom, right, level.buffer, 0);
  console::BlankRect(top, left, bottom, right, fill);
  if (style != 0) console::DrawFrame(top, left, bottom, right, style, frame_attr);
}

// A close with no window open is a stray one and changes nothing: counting it would leave
// every later window one level short, and the outermost window of each would never show.
void CloseWindow() {
  if (g_depth <= 0) return;
  if (g_depth <= kLevels) {
    Level& level = g_levels[size_t(g_depth)];
    if (level.buffer != 0) {
      console::RestoreRect(level.top, level.left, level.bottom, level.right, level.buffer, 0);
      pc::mcb::Free(level.buffer);
      level.buffer = 0;
    }
  }
  --g_depth;
}

}  // namespace

void WINDOW(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t fill, int16_t style,
            int16_t frame_attr) {
  if (top > 0)
    OpenWindow(top, left, bottom, right, fill, style, frame_attr);
  else
    CloseWindow();
}

void CLOSEWIN() {
  WINDOW(0, 0, 0, 0, 0, 0, 0);
}

// A fresh program has fresh memory: the blocks of the windows before it are not freed here,
// they no longer exist.
void ResetWindows() {
  g_levels = {};
  g_depth = 0;
}

}  // namespace qvt
