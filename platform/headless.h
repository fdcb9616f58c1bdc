// The backend of tests: a script of keys and pauses stands in for the user, and what the
// program showed or sounded is counted instead of reaching a terminal. The test reads video
// memory, the cursor and the BIOS data area directly.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/keyboard.h"

namespace pc {

// Keys by name, as the keyboard BIOS delivers them.
namespace keys {
constexpr kbd::KeyEvent kEnter{0x1C0D}, kCtrlEnter{0x1C0A, kbd::kCtrl}, kEsc{0x011B},
    kBackspace{0x0E08}, kTab{0x0F09}, kShiftTab{0x0F00, kbd::kLeftShift}, kUp{0x4800},
    kDown{0x5000}, kLeft{0x4B00}, kRight{0x4D00}, kHome{0x4700}, kEnd{0x4F00}, kPgUp{0x4900},
    kPgDn{0x5100}, kIns{0x5200}, kDel{0x5300}, kCtrlPgUp{0x8400, kbd::kCtrl},
    kCtrlPgDn{0x7600, kbd::kCtrl}, kCtrlAltDel{0x5300, kbd::kCtrl | kbd::kAlt};
// F1 to F10.
constexpr kbd::KeyEvent F(int n) {
  return {uint16_t((0x3A + n) << 8), 0};
}
// Alt with a letter: the letter's scan code and no character.
kbd::KeyEvent Alt(char letter);
}  // namespace keys

class Headless final : public Backend {
 public:
  // The script. Keys come in the order given; a pause holds back the next key until that many
  // ticks have passed since the key before it was taken (or since the pause was added to a
  // script that had run dry). Keys are handed over only while the type-ahead buffer has room,
  // like a typist who waits for the program, so a long text never overflows it.
  Headless& Key(kbd::KeyEvent key);
  Headless& Key(uint16_t word, uint8_t shift = 0) { return Key(kbd::KeyEvent{word, shift}); }
  // A click of the left mouse button on the cell (from 1).
  Headless& Click(int row, int col) {
    return Key(kbd::KeyEvent{kbd::kClickWord, 0, uint8_t(row), uint8_t(col)});
  }
  // Code-page-437 characters with the keys that type them ("\r" is Enter).
  Headless& Type(std::string_view text);
  Headless& Pause(int64_t ticks);
  bool ScriptDone() const { return steps_.empty(); }

  // What the program did.
  int Presents() const { return presents_; }
  int Bells() const { return bells_; }
  const std::string& LastWords() const { return last_words_; }

  void Present() override { ++presents_; }
  void Pump() override { HandOverDue(); }
  // With the script used up, a wait for a key throws ScriptExhausted; any other wait passes
  // the time (the virtual clock jumps, the real one is slept).
  void Wait(int64_t until_serial, bool for_key) override;
  void Bell() override { ++bells_; }
  void Shutdown(const std::string& last_words) override { last_words_ = last_words; }

 private:
  struct Step {
    kbd::KeyEvent key;
    int64_t pause = 0;  // a pause when > 0, else the key
  };
  void Append(const Step& step);
  bool HandOverDue();

  std::deque<Step> steps_;
  int64_t since_ = 0;  // clock serial from which the first step's pause counts
  int presents_ = 0, bells_ = 0;
  std::string last_words_;  // what the program left for the restored terminal
};

// Makes a fresh headless backend the current one and returns it.
Headless& UseHeadless();

}  // namespace pc
