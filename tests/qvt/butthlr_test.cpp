// Button bars: the highlight moves with the cursor keys round the bar and jumps by letter,
// every other key is answered with message 3, Enter chooses.
#include "qvt/ui/butthlr.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "console/screen.h"
#include "qvt/state/state.h"

namespace {

using pc::kbd::KeyEvent;
namespace keys = pc::keys;

class ButtonBar : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    script = &pc::UseHeadless();
    qvt::NormFore = 7;
    qvt::NormBack = 1;
    qvt::HotFore = 14;
    qvt::AttrText = console::ColourAttr(7, 1);
    qvt::AttrField = console::ColourAttr(0, 7);
    qvt::MsgText[3] = "Not possible here";
    // Four buttons on row 10; two captions start with A, none with D.
    const char* captions[] = {"Apple ", "Bear  ", "Avocado", "Cherry"};
    for (int16_t n = 1; n <= 4; ++n) {
      qvt::ButtonDefs[size_t(n)] = {0, 10, int16_t(2 + 8 * (n - 1)), 6, 1, 1};
      qvt::ButtonCaptions[size_t(n)] = captions[n - 1];
    }
  }

  // Runs the bar over buttons 1-4 on the keys; the button chosen, or -1 when the keys ran out
  // before Enter.
  int16_t Run(int16_t start, const std::vector<KeyEvent>& keys, std::string letters = "ABCD",
              int16_t show_help = 0) {
    for (const KeyEvent& key : keys) script->Key(key);
    int16_t first = 1, last = 4, current = start;
    try {
      qvt::BUTTHLR(first, last, current, show_help, letters);
    } catch (const pc::ScriptExhausted&) {
      return -1;
    }
    return current;
  }

  static uint8_t Char(int row, int col) {
    return pc::video::Page()[(row - 1) * 160 + (col - 1) * 2];
  }
  static uint8_t Attr(int row, int col) {
    return pc::video::Page()[(row - 1) * 160 + (col - 1) * 2 + 1];
  }
  static std::string Text(int row, int col, int length) {
    std::string out;
    for (int c = col; c < col + length; ++c) out += char(Char(row, c));
    return out;
  }
  // The button whose first cell has the highlight colour, 0 when none has.
  static int16_t Highlighted() {
    for (int16_t n = 1; n <= 4; ++n)
      if (Attr(10, 2 + 8 * (n - 1)) == qvt::AttrField) return n;
    return 0;
  }

  pc::Headless* script = nullptr;
};

KeyEvent Letter(char c) {
  return KeyEvent{uint16_t(uint8_t(c))};
}

TEST_F(ButtonBar, CursorKeysWrapLettersJumpAndEnterChooses) {
  struct Case {
    const char* what;
    int16_t start;
    std::vector<KeyEvent> keys;
    int16_t chosen;
  } cases[] = {
      {"no start button: the first", 0, {}, 1},
      {"Right on the last wraps to the first", 4, {keys::kRight}, 1},
      {"Down like Right", 2, {keys::kDown, keys::kDown}, 4},
      {"Left on the first wraps to the last", 1, {keys::kLeft}, 4},
      {"Up like Left", 3, {keys::kUp}, 2},
      {"A letter goes to the next caption with it", 1, {Letter('A')}, 3},
      {"and round again to the first one", 1, {Letter('A'), Letter('A')}, 1},
      {"a small letter like its capital", 3, {Letter('a')}, 1},
      {"the only caption with the letter", 2, {Letter('c')}, 4},
      {"already on the only one", 4, {Letter('C')}, 4},
      {"an accepted letter no caption has", 2, {Letter('D')}, 2},
      {"a letter that is not accepted", 2, {Letter('B'), Letter('E')}, 2},
      {"Esc is no way out", 3, {keys::kEsc}, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    qvt::HelpScreen = 3;
    std::vector<KeyEvent> keys = c.keys;
    keys.push_back(keys::kEnter);
    EXPECT_EQ(Run(c.start, keys), c.chosen) << c.what;
    EXPECT_EQ(qvt::HelpContext, 300 + c.chosen) << c.what;
    EXPECT_EQ(Highlighted(), 0) << c.what << ": the chosen button is drawn normally again";
  }
}

TEST_F(ButtonBar, OnlyTheFirst36LettersAreAccepted) {
  std::string letters(36, 'Z');
  EXPECT_EQ(Run(1, {Letter('B'), keys::kEnter}, letters + "B"), 1);
  EXPECT_EQ(Run(1, {Letter('B'), keys::kEnter}, letters.substr(1) + "B"), 2);
}

TEST_F(ButtonBar, AnyOtherKeyShowsMessage3AndKeepsTheHighlight) {
  for (KeyEvent key : {Letter('x'), keys::kEsc, keys::F(2), keys::kHome}) {
    SetUp();
    EXPECT_EQ(Run(2, {key}), -1);
    EXPECT_EQ(Text(3, 30, 17), "Not possible here") << key.word;
    EXPECT_EQ(Highlighted(), 2) << key.word;
  }
}

TEST_F(ButtonBar, NormalButtonsShowTheirLetterInTheHotColour) {
  EXPECT_EQ(Run(1, {keys::kRight}), -1);
  const int16_t hot = console::ColourAttr(14, 1);
  EXPECT_EQ(Text(10, 2, 6), "Apple ");
  EXPECT_EQ(Attr(10, 2), hot);
  for (int col = 3; col <= 7; ++col) EXPECT_EQ(Attr(10, col), qvt::AttrText) << col;
  // The highlight colours the whole button, its letter too.
  for (int col = 10; col <= 15; ++col) EXPECT_EQ(Attr(10, col), qvt::AttrField) << col;
  EXPECT_EQ(Highlighted(), 2);
}

TEST_F(ButtonBar, TheOptionPicksWhichPartOfTheCaptionIsShown) {
  qvt::ButtonCaptions[1] = "Print Stop  ";
  qvt::ButtonDefs[1][5] = 2;
  qvt::DrawButton(1, qvt::AttrText);
  EXPECT_EQ(Text(10, 2, 6), "Stop  ");
  EXPECT_EQ(Attr(10, 2), console::ColourAttr(14, 1));
  EXPECT_EQ(qvt::CurRow, 10);
  EXPECT_EQ(qvt::CurCol, 2);
  // Past the caption's end nothing is shown.
  qvt::ButtonDefs[1][5] = 3;
  qvt::DrawButton(1, qvt::AttrField);
  EXPECT_EQ(Text(10, 2, 6), "Stop  ");
}

TEST_F(ButtonBar, TheDescriptionLineFollowsTheHighlightWhenAsked) {
  auto describe = [] {
    qvt::UiText[160] = "All about apples, and a good deal more than that";
    qvt::UiText[161] = "Bears";
    qvt::UiText[162] = std::string(90, 'v');  // too long for the row: it stops at column 80
  };
  describe();
  EXPECT_EQ(Run(1, {}, "ABCD", 1), -1);
  EXPECT_EQ(Text(22, 2, 48), qvt::UiText[160]);
  // The short one covers the long one before it.
  EXPECT_EQ(Run(1, {keys::kRight}, "ABCD", 1), -1);
  EXPECT_EQ(Text(22, 1, 80), " Bears" + std::string(74, ' '));
  EXPECT_EQ(Attr(22, 80), qvt::AttrText);
  EXPECT_EQ(Run(2, {keys::kRight}, "ABCD", 1), -1);
  EXPECT_EQ(Text(22, 2, 79), std::string(79, 'v'));
  EXPECT_NE(Char(23, 1), 'v');
  // Without the request row 22 is left alone.
  SetUp();
  describe();
  EXPECT_EQ(Run(1, {keys::kRight}), -1);
  EXPECT_EQ(Text(22, 2, 5), "     ");
}

}  // namespace
