// The keyboard wait: the key as the screens see it, the idle tips, the printer state, the
// cursor, and the two trapped key combinations.
#include "qvt/ui/getkey.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "qvt/printer/printer.h"
#include "qvt/state/rndmsg.h"
#include "qvt/state/state.h"

namespace {

namespace keys = pc::keys;
using pc::kbd::KeyEvent;

// A key no keyboard sends: the test's hook takes it out of the stream and looks at the screen
// at that moment, in the middle of a wait.
constexpr KeyEvent kProbe{0xFFFF, 0};

class GetKey : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    pc::Machine().lpt[0].target = "sim";
    pc::printer::Reset();
    script = &pc::UseHeadless();
    qvt::ForgetPrinterState();
    qvt::PrinterPort = 1;
    qvt::ReadyStatus = pc::printer::kReady;
    qvt::UiText[133] = "Printer ready  ";
    qvt::UiText[134] = "Not ready: LPT1";
    qvt::MsgText[0] = std::string(48, ' ');
    qvt::MsgText[3] = "Leave through the menu";
    for (int n = 23; n <= 27; ++n) qvt::MsgText[size_t(n)] = "Tip " + std::to_string(n);
    qvt::SeedRandom(1);
    qvt::KEYTRAPS();
    // In front of the traps, as a keyboard interrupt in front of the BIOS.
    pc::kbd::KeyHook traps = pc::kbd::SetKeyHook({});
    pc::kbd::SetKeyHook([this, traps](const KeyEvent& key) {
      Seen seen{MessageLine(), StateText(), pc::video::GetCursor()};
      if (key == kProbe) {
        probes.push_back(seen);
        if (on_probe) on_probe(int(probes.size()));
        return true;
      }
      at_key.push_back(seen);
      return traps(key);
    });
  }

  // GETKEY once; the key's code.
  int16_t Get(int16_t show_cursor = 0) {
    qvt::GETKEY(show_cursor);
    return qvt::KeyCode;
  }

  static std::string Row(int row, int col, int width) {
    std::string out;
    for (int c = col; c < col + width; ++c)
      out += char(pc::video::Page()[(row - 1) * 160 + (c - 1) * 2]);
    return out;
  }
  static std::string MessageLine() { return Row(3, 30, 48); }
  static std::string StateText() { return Row(25, 43, 15); }
  static void BlankMessageLine() {
    for (int c = 30; c < 78; ++c) pc::video::Page()[2 * 160 + (c - 1) * 2] = ' ';
  }
  static bool ShowsTip(const std::string& line) { return line.rfind("Tip 2", 0) == 0; }

  // The screen as the hook found it when a key came.
  struct Seen {
    std::string message, state;
    pc::video::Cursor cursor;
  };
  pc::Headless* script = nullptr;
  std::vector<Seen> probes, at_key;
  std::function<void(int)> on_probe;  // called with the probe's number, from 1
};

TEST_F(GetKey, KeyCodesOfOrdinaryAndExtendedKeys) {
  struct Case {
    KeyEvent key;
    std::string text;
    int16_t code;
  };
  const Case cases[] = {
      {{0x1E41}, "A", 65},
      {keys::kEsc, "\x1b", 27},
      {{0x8A82}, "\x82", 130},  // a code-page-437 letter is an ordinary key
      {keys::kUp, std::string("\0H", 2), 0x4800},
      {pc::keys::Alt('S'), std::string("\0\x1f", 2), 0x1F00},
      {keys::F(6), std::string("\0@", 2), 0x4000},
      {keys::kCtrlPgUp, std::string("\0\x84", 2), int16_t(0x8400)},
  };
  for (const Case& c : cases) script->Key(c.key);
  for (const Case& c : cases) {
    EXPECT_EQ(Get(), c.code) << c.code;
    EXPECT_EQ(qvt::KeyText, c.text) << c.code;
    EXPECT_EQ(qvt::CtrlEnterHit, 0) << c.code;
  }
  EXPECT_LT(int16_t(0x8400), 0);
}

TEST_F(GetKey, TwoTipsInFortyIdleSecondsAndTheLastStaysUntilTheKey) {
  // Each probe looks and then blanks the line, so a later probe sees only a tip shown since.
  on_probe = [](int) { BlankMessageLine(); };
  script->Pause(300).Key(kProbe).Pause(70).Key(kProbe).Pause(340).Key(kProbe).Pause(18).Key(
      {0x1E61});
  EXPECT_EQ(Get(), 'a');
  ASSERT_EQ(probes.size(), 3u);
  EXPECT_FALSE(ShowsTip(probes[0].message)) << "no tip before 20 seconds";
  EXPECT_TRUE(ShowsTip(probes[1].message)) << "the first tip after about 20 seconds";
  EXPECT_FALSE(ShowsTip(probes[2].message)) << "no second tip until 40 seconds";
  ASSERT_EQ(at_key.size(), 1u);
  EXPECT_TRUE(ShowsTip(at_key[0].message)) << "the second tip waits for the key";
  EXPECT_EQ(MessageLine(), std::string(48, ' ')) << "the key erases it";
}

TEST_F(GetKey, IdleTimeCountsFromEachCall) {
  // 300 ticks in one wait and 300 in the next make no tip: nothing carries over.
  script->Pause(300).Key({0x1E61}).Pause(300).Key({0x3062});
  EXPECT_EQ(Get(), 'a');
  EXPECT_EQ(Get(), 'b');
  ASSERT_EQ(at_key.size(), 2u);
  EXPECT_FALSE(ShowsTip(at_key[1].message));
}

TEST_F(GetKey, NoTipAfterTheCounterWrapsAtMidnight) {
  struct Case {
    uint32_t start;
    bool tip;
  };
  for (const Case& c : {Case{5000, true}, Case{pc::clock::kTicksPerDay - 100, false}}) {
    pc::clock::SetTicks(c.start);
    at_key.clear();
    BlankMessageLine();
    script->Pause(1000).Key({0x1E61});
    EXPECT_EQ(Get(), 'a');
    ASSERT_EQ(at_key.size(), 1u);
    EXPECT_EQ(ShowsTip(at_key[0].message), c.tip) << "start " << c.start;
  }
}

TEST_F(GetKey, F1IsTheHelpViewersKeyUnlessTheViewerIsOpen) {
  // On a normal screen F1 is consumed and the wait goes on to the next key (one typed after
  // the viewer has closed: closing empties the type-ahead buffer).
  script->Key(keys::F(1)).Pause(1).Key({0x1E61});
  EXPECT_EQ(Get(), 'a');
  EXPECT_EQ(qvt::KeyText, "a");

  // Inside the viewer F1 comes back to its caller.
  qvt::HelpActive = -1;
  script->Key(keys::F(1));
  EXPECT_EQ(Get(), 0x3B00);
  EXPECT_EQ(qvt::KeyText, std::string("\0;", 2));
}

TEST_F(GetKey, CtrlEnterIsEnterWithItsFlag) {
  // A tick apart, so each key comes while its own GETKEY waits.
  script->Key(keys::kCtrlEnter).Pause(1).Key(keys::kEnter).Pause(1).Key(keys::kCtrlEnter);
  EXPECT_EQ(Get(), 13);
  EXPECT_EQ(qvt::KeyText, "\r");
  EXPECT_EQ(qvt::CtrlEnterHit, -1);
  EXPECT_EQ(Get(), 13);
  EXPECT_EQ(qvt::CtrlEnterHit, 0);
  EXPECT_EQ(Get(), 13) << "armed again by every call";
  EXPECT_EQ(qvt::CtrlEnterHit, -1);
}

TEST_F(GetKey, CtrlEnterAfterItsTrapFiredReachesTheBufferAsLineFeed) {
  script->Key(keys::kCtrlEnter);
  EXPECT_EQ(Get(), 13);
  EXPECT_EQ(qvt::CtrlEnterHit, -1);
  // Typed while the program works on that key: the trap is not armed.
  pc::kbd::Press(keys::kCtrlEnter);
  EXPECT_EQ(pc::kbd::PeekKey(), 0x1C0A);
  EXPECT_EQ(Get(), 10);
  EXPECT_EQ(qvt::KeyText, "\n");
  EXPECT_EQ(qvt::CtrlEnterHit, 0);
}

// A Ctrl+Enter taken out by the armed trap keeps its place among the keys typed around it,
// whether they came in one burst during the wait or while the program was busy.
TEST_F(GetKey, CtrlEnterKeepsItsPlaceAmongKeysTypedAhead) {
  script->Key({0x2D78}).Key(keys::kCtrlEnter).Key({0x2C7A});
  EXPECT_EQ(Get(), 'x');
  EXPECT_EQ(qvt::CtrlEnterHit, 0);
  EXPECT_EQ(Get(), 13);
  EXPECT_EQ(qvt::CtrlEnterHit, -1);
  EXPECT_EQ(Get(), 'z');
  EXPECT_EQ(qvt::CtrlEnterHit, 0);

  // GETKEY returned 'z' with the trap still armed; now the program is busy and the user types.
  for (KeyEvent key : {KeyEvent{0x3062}, keys::kCtrlEnter, KeyEvent{0x2E63}}) pc::kbd::Press(key);
  EXPECT_EQ(Get(), 'b');
  EXPECT_EQ(Get(), 13);
  EXPECT_EQ(qvt::CtrlEnterHit, -1);
  EXPECT_EQ(Get(), 'c');
  EXPECT_EQ(qvt::CtrlEnterHit, 0);
}

TEST_F(GetKey, CtrlAltDelShowsMessage3AndTheWaitGoesOn) {
  script->Pause(5).Key(keys::kCtrlAltDel).Pause(5).Key(kProbe).Key({0x1E61});
  EXPECT_EQ(Get(), 'a');
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(probes[0].message.substr(0, 22), "Leave through the menu");

  // Pressed while the program is busy: swallowed at once, answered when it next waits.
  BlankMessageLine();
  pc::kbd::Press(keys::kCtrlAltDel);
  EXPECT_EQ(pc::kbd::PeekKey(), -1) << "never in the buffer";
  EXPECT_EQ(MessageLine(), std::string(48, ' ')) << "nothing happens outside the wait";
  script->Key(kProbe).Key({0x3062});
  EXPECT_EQ(Get(), 'b');
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[1].message.substr(0, 22), "Leave through the menu");
}

TEST_F(GetKey, CursorShownAtItsPlaceWhileWaitingAndHiddenAfter) {
  qvt::CursorScan = 7;
  qvt::CurRow = 10;
  qvt::CurCol = 20;
  script->Pause(3).Key(kProbe).Key({0x1E61});
  EXPECT_EQ(Get(1), 'a');
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_TRUE(probes[0].cursor.visible());
  EXPECT_EQ(probes[0].cursor.row, 9);
  EXPECT_EQ(probes[0].cursor.col, 19);
  EXPECT_FALSE(pc::video::GetCursor().visible());

  // Without the request the cursor stays hidden and where it was.
  qvt::CurRow = 2;
  script->Pause(3).Key(kProbe).Key({0x1E61});
  EXPECT_EQ(Get(0), 'a');
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_FALSE(probes[1].cursor.visible());
  EXPECT_EQ(probes[1].cursor.row, 9);
}

TEST_F(GetKey, KeysTypedFasterThanReadComeBackAllInOrder) {
  const std::string text = "The quick brown fox jumps over the lazy dog, 0123456789!";
  script->Type(text);
  std::string got;
  for (size_t i = 0; i < text.size(); ++i) got += char(Get());
  EXPECT_EQ(got, text);
}

TEST_F(GetKey, PrinterStateWrittenOncePerChange) {
  on_probe = [](int n) {
    if (n == 1) {
      // Cover the state: as long as nothing changes, the wait must not write it again.
      for (int c = 43; c < 58; ++c) pc::video::Page()[24 * 160 + (c - 1) * 2] = '#';
    }
    if (n == 2) pc::printer::Sim(0).offline = true;
    if (n == 3) pc::printer::Sim(0).offline = false;
  };
  script->Pause(3).Key(kProbe).Pause(3).Key(kProbe).Pause(3).Key(kProbe).Pause(3).Key({0x1E61});
  EXPECT_EQ(Get(), 'a');
  ASSERT_EQ(probes.size(), 3u);
  EXPECT_EQ(probes[0].state, "Printer ready  ");
  EXPECT_EQ(probes[1].state, std::string(15, '#'));
  EXPECT_EQ(probes[2].state, "Not ready: LPT1");
  EXPECT_EQ(StateText(), "Printer ready  ");
}

}  // namespace
