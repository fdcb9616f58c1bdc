// BUTTHLR: a bar of buttons chosen with the cursor keys or their letters; drawing buttons.
#include "qvt/ui/butthlr.h"

#include <vector>

#include "console/screen.h"
#include "console/strings.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/hotspots.h"

namespace qvt {

namespace {

constexpr int16_t kEnter = 13, kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr size_t kLetterKeys = 36;          // only this many accepted letters count
constexpr int16_t kMsgKeyNotPossible = 3;   // any key or answer that is not allowed here
constexpr int16_t kFirstDescription = 159;  // text 159 + n describes button n
constexpr size_t kDescriptionWidth = 79;

// The part of the caption that the button shows: with option k, the k-th run of width
// characters.
std::string ShownText(int16_t n) {
  const auto& def = ButtonDefs[size_t(n)];
  const std::string& caption = ButtonCaptions[size_t(n)];
  int32_t width = def[3], start = int32_t(def[5] - 1) * width;
  if (width <= 0 || start < 0 || size_t(start) >= caption.size()) return {};
  return caption.substr(size_t(start), size_t(width));
}

// Row 22 across the screen, so a short description covers a longer one before it.
void ShowDescription(int16_t n) {
  std::string line = UiText[size_t(kFirstDescription + n)];
  line.resize(kDescriptionWidth, ' ');
  console::PutText(line, 22, 2, AttrText);
}

// The next button after current, round from last to first, whose caption starts with the
// letter; current itself comes last, so a letter that only it has keeps it.
int16_t NextWithLetter(int16_t first, int16_t last, int16_t current, const std::string& letter) {
  int16_t n = current;
  do {
    n = n >= last ? first : int16_t(n + 1);
    if (ButtonCaptions[size_t(n)].compare(0, letter.size(), letter) == 0) return n;
  } while (n != current);
  return current;
}

// Waits for a key the bar acts on, answering any other key with message 3; true when it is
// one of the accepted letters, which comes back in capitals.
bool WaitForBarKey(int16_t current, const std::string& accepted, std::string& letter) {
  for (;;) {
    HelpContext = int16_t(100 * HelpScreen + current);
    int16_t no_cursor = 0;
    GETKEY(no_cursor);
    letter = console::Capitals(KeyText);
    if (!letter.empty() && accepted.find(letter) != std::string::npos) return true;
    if (KeyCode == kEnter || KeyCode == kUp || KeyCode == kDown || KeyCode == kLeft ||
        KeyCode == kRight)
      return false;
    MsgNum = kMsgKeyNotPossible;
    DISPMSG();
  }
}

// Each button's caption as shown; a click there is Enter on that button.
std::vector<HotSpot> ButtonSpots(int16_t first, int16_t last) {
  std::vector<HotSpot> spots;
  for (int16_t n = first; n <= last; ++n) {
    const auto& def = ButtonDefs[size_t(n)];
    spots.push_back({def[1], def[2], int16_t(ShownText(n).size()), "\r"});
  }
  return spots;
}

}  // namespace

void DrawButton(int16_t n, int16_t attr) {
  const auto& def = ButtonDefs[size_t(n)];
  CurRow = def[1];
  CurCol = def[2];
  std::string text = ShownText(n);
  if (attr != AttrText || text.empty()) {
    console::PutText(text, CurRow, CurCol, attr);
    return;
  }
  console::PutText(text.substr(0, 1), CurRow, CurCol, console::ColourAttr(HotFore, NormBack));
  console::PutText(text.substr(1), CurRow, int16_t(CurCol + 1), AttrText);
}

void BUTTHLR(int16_t& first, int16_t& last, int16_t& current, int16_t& show_help,
             std::string& letters) {
  if (current == 0) current = first;
  const std::string accepted = letters.substr(0, kLetterKeys);
  HotSpots spots(ButtonSpots(first, last));
  for (;;) {
    DrawButton(current, AttrField);
    if (show_help != 0) ShowDescription(current);
    std::string letter;
    bool is_letter = WaitForBarKey(current, accepted, letter);
    DrawButton(current, AttrText);
    if (is_letter) {
      current = NextWithLetter(first, last, current, letter);
    } else if (KeyCode == kEnter) {
      if (ClickedHotSpot() >= 0) current = int16_t(first + ClickedHotSpot());
      return;
    } else if (KeyCode == kRight || KeyCode == kDown) {
      current = current == last ? first : int16_t(current + 1);
    } else {
      current = current == first ? last : int16_t(current - 1);
    }
  }
}

void DrawButtons(int16_t first, int16_t last) {
  for (int16_t n = first; n <= last; ++n) DrawButton(n, AttrText);
}

}  // namespace qvt
