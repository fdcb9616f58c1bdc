// GETKEY: the keyboard wait with its chores (idle tip, printer state, help on F1); KEYTRAPS.
#include "qvt/ui/getkey.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/machine.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "qvt/printer/printer.h"
#include "qvt/state/rndmsg.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/helphdlr.h"
#include "qvt/ui/hotspots.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

// A wait this many ticks (about 20 seconds) without a key shows a tip.
constexpr int32_t kTipInterval = 360;
// The status row looks at the printer again after this many ticks (about a second).
constexpr int32_t kStatusInterval = 18;

constexpr uint8_t kScanEnter = 0x1C, kScanDel = 0x53, kScanF1 = 0x3B;
constexpr uint8_t kHeldKeys =
    pc::kbd::kRightShift | pc::kbd::kLeftShift | pc::kbd::kCtrl | pc::kbd::kAlt;

// The traps as the keyboard hook leaves them. The hook only takes a combination out of the
// stream and notes it; what it means is done at GETKEY's check points, in the program's own
// flow, never in the middle of whatever the program was doing when the key came.
struct Traps {
  bool ctrl_enter_armed = false;
  bool ctrl_enter_fired = false;
  // Where the type-ahead buffer's tail stood when Ctrl+Enter was taken out: the keys from the
  // head up to there were typed before it and are read first.
  uint16_t ctrl_enter_slot = 0;
  bool ctrl_alt_del_fired = false;
};
Traps g_traps;

uint16_t BufferHead() {
  return console::PeekWord(0x40, 0x1A);
}
uint16_t BufferTail() {
  return console::PeekWord(0x40, 0x1C);
}

bool Held(const pc::kbd::KeyEvent& key, uint8_t shift, uint8_t scan) {
  return (key.shift & kHeldKeys) == shift && key.word >> 8 == scan;
}

// The keyboard hook of both traps; keys it does not take go on to the hook it replaced.
bool TakeTrappedKey(const pc::kbd::KeyEvent& key, const pc::kbd::KeyHook& next) {
  if (Held(key, pc::kbd::kCtrl | pc::kbd::kAlt, kScanDel)) {
    // Never let it reach the machine: the program must not be restarted under the user.
    g_traps.ctrl_alt_del_fired = true;
    return true;
  }
  if (g_traps.ctrl_enter_armed && Held(key, pc::kbd::kCtrl, kScanEnter)) {
    // Disarmed at once: a second Ctrl+Enter before the next wait goes into the buffer as the
    // character 10 rather than vanishing into the one already noted.
    g_traps.ctrl_enter_armed = false;
    g_traps.ctrl_enter_fired = true;
    g_traps.ctrl_enter_slot = BufferTail();
    return true;
  }
  return next && next(key);
}

// True when a noted Ctrl+Enter is the next key in line: every key typed before it has been
// read. It then becomes the key of the wait, so it neither overtakes those keys nor takes the
// place of one of them, and one typed while the program was busy is not lost.
bool CtrlEnterIsNext() {
  if (!g_traps.ctrl_enter_fired) return false;
  uint16_t head = BufferHead();
  return head == BufferTail() || head == g_traps.ctrl_enter_slot;
}

// The check points: what the hook noted is acted on here, between the steps of the wait.
void AnswerCtrlAltDel() {
  if (!g_traps.ctrl_alt_del_fired) return;
  g_traps.ctrl_alt_del_fired = false;
  MsgNum = 3;
  DISPMSG();
}
void TakeCtrlEnterWhenNext() {
  if (!CtrlEnterIsNext()) return;
  g_traps.ctrl_enter_fired = false;
  CtrlEnterHit = -1;
}

// The next key of the type-ahead buffer as the program's key text: one character, or code 0
// and the scan code for a key without a character; empty when no key is waiting or a noted
// Ctrl+Enter comes first. A click is the key of the hot spot it hit; one that hit none is
// taken out and is no key at all.
std::string ReadKeyText() {
  if (pc::kbd::PeekKey() < 0 || CtrlEnterIsNext()) return {};
  uint16_t word = pc::kbd::ReadKey();
  if (word == pc::kbd::kClickWord) {
    pc::kbd::Cell cell = pc::kbd::LastClick();
    int spot = HotSpotAt(cell.row, cell.col);
    SetClickedHotSpot(spot);
    return spot < 0 ? std::string() : HotSpotKey(spot);
  }
  SetClickedHotSpot(-1);
  char character = char(word & 0xFF);
  if (character != 0) return std::string(1, character);
  return std::string{'\0', char(word >> 8)};
}

// Ticks until the wait has something to do besides waiting for a key: the status row's next
// look at the printer, or the tip (none after the counter wrapped at midnight).
int32_t TicksToNextDuty(int32_t last_activity) {
  int32_t elapsed = int32_t(uint32_t(console::ReadTicks()) - uint32_t(last_activity));
  int32_t ticks = kStatusInterval;
  if (elapsed >= 0) ticks = std::min(ticks, kTipInterval + 1 - elapsed);
  return ticks;
}

bool IsF1(const std::string& text) {
  return text.size() == 2 && text[0] == '\0' && uint8_t(text[1]) == kScanF1;
}

int16_t KeyCodeOf(const std::string& text) {
  uint16_t code = text.empty() ? 0 : uint8_t(text[0]);
  if (text.size() > 1) code = uint16_t(code + 256 * uint8_t(text[1]));
  return int16_t(code);  // scan codes from 80h give the negative pattern the screens compare
}

}  // namespace

void GETKEY(int16_t& show_cursor) {
  AnswerCtrlAltDel();  // pressed while the program was busy elsewhere
  CtrlEnterHit = 0;
  if (show_cursor != 0) {
    pc::video::SetCursorPosition(CurRow - 1, CurCol - 1);
    ShowCursor(true);
  }
  int32_t last_activity = console::ReadTicks();
  g_traps.ctrl_enter_armed = true;

  for (;;) {
    KeyText = ReadKeyText();
    AnswerCtrlAltDel();
    if (KeyText.empty()) TakeCtrlEnterWhenNext();
    if (IsF1(KeyText) && HelpActive == 0) {
      // F1 on a normal screen belongs to the help viewer, which consumes the key: the caller
      // never sees it. The time spent reading help counts as activity, so no tip comes at
      // once over a message the screen has pending.
      HELPHDLR();
      last_activity = console::ReadTicks();
    }
    if (CtrlEnterHit != 0) {
      KeyText = "\r";
      break;
    }
    // Signed: after the counter wraps at midnight the difference stays negative, so the rest
    // of this wait shows no tip.
    int32_t elapsed = int32_t(uint32_t(console::ReadTicks()) - uint32_t(last_activity));
    if (elapsed > kTipInterval) {
      MsgNum = RNDMSG(HelpActive);
      DISPMSG();
      last_activity = console::ReadTicks();
    }
    ShowPrinterState(AttrText);
    if (!KeyText.empty()) break;
    pc::kbd::IdleUntilEvent(TicksToNextDuty(last_activity));
  }

  ShowCursor(false);
  DISPMSG();  // a message stays on the line until the key that answers it
  KeyCode = KeyCodeOf(KeyText);
}

void KEYTRAPS() {
  g_traps = Traps{};
  pc::kbd::KeyHook next = pc::kbd::SetKeyHook({});
  pc::kbd::SetKeyHook([next](const pc::kbd::KeyEvent& key) { return TakeTrappedKey(key, next); });
}

}  // namespace qvt
