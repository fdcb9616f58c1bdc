// The form editor on a fresh machine: fields defined and shown where a test wants them, the
// editor run on a key script, and the screen read back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "qvt/app/reset.h"
#include "qvt/printer/printer.h"
#include "qvt/state/state.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/scnsdvr.h"

namespace qvttest {

class FormTest : public ProgramTest {
 protected:
  // What Run returns when the script ran out while the editor still waited for a key.
  static constexpr int16_t kStillEditing = -99;

  void SetUp() override {
    ProgramTest::SetUp();
    Reset();
  }

  // A fresh screen, keyboard and editor state, as for the next test case.
  void Reset() {
    pc::video::Reset();
    qvt::ResetState();
    qvt::ForgetPrinterState();
    script = &pc::UseHeadless();
    pc::kbd::SetKeyHook({});
    qvt::KEYTRAPS();
    qvt::CursorScan = 7;
    qvt::AttrField = 0x70;
    qvt::AttrMark = 0x4E;
    qvt::MsgFore = 15;
    // The small letters, then their capitals.
    qvt::CapitalsTable =
        "\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x91\x93\x94\x95\x96\x97\x98\xA0\xA1"
        "\xA2\xA3\xA4"
        "\x9A\x90\x41\x8E\x41\x8F\x80\x45\x45\x45\x49\x49\x49\x92\x4F\x99\x4F\x55\x55\x59\x41\x49"
        "\x4F\x55\xA5";
    qvt::MonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // All of one width, so each covers the one before; message 0 writes nothing, so the last
    // message stays readable after the call.
    qvt::MsgText[4] = "bad date  ";
    qvt::MsgText[7] = "cancelled ";
    qvt::MsgText[11] = "block done";
    qvt::MsgText[42] = "mark block";
    qvt::MsgText[43] = "no block  ";
    qvt::InsertMode = 0;
    qvt::SearchHandler = nullptr;
  }

  // Field n at row, col with its flags and start text (padded to the field), shown on screen.
  void Define(int16_t n, int16_t row, int16_t col, int16_t length, int16_t flags,
              const std::string& text) {
    qvt::FieldDefs[size_t(n)] = {row, col, length, flags, 0};
    std::string value = text.substr(0, size_t(length));
    value.resize(size_t(length), ' ');
    qvt::FieldValues[size_t(n)] = value;
    qvt::DISPFLD2(n, n);
  }

  // Lines first, first + 1, ... of a multi-line block from row 10, one field a line.
  void DefineBlock(int16_t first, int16_t lines, int16_t col, int16_t length,
                   const std::vector<std::string>& texts) {
    const int16_t flags = 0x0400 | 0x0002 | 0x0008 | 0x0010 | 0x0020;  // block, moves, Esc
    for (int16_t i = 0; i < lines; ++i)
      Define(int16_t(first + i), int16_t(10 + i), col, length, flags,
             size_t(i) < texts.size() ? texts[size_t(i)] : "");
  }

  // Runs the editor on first..last from current: current as the call left it.
  int16_t Run(int16_t first, int16_t last, int16_t current) {
    try {
      qvt::SCNSDVR(first, last, current, qvt::FieldDefs, qvt::FieldValues);
    } catch (const pc::ScriptExhausted&) {
      return kStillEditing;
    }
    return current;
  }

  // Calls fn as each key of the script is pressed, while the program waits for it.
  void HookKeys(std::function<void()> fn) {
    pc::kbd::SetKeyHook([fn](const pc::kbd::KeyEvent&) {
      fn();
      return false;
    });
    qvt::KEYTRAPS();  // the traps go on in front of it
  }

  static std::string ScreenText(int row, int col, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i)
      out += char(pc::video::Page()[((row - 1) * 80 + col - 1 + int(i)) * 2]);
    return out;
  }
  static uint8_t AttrAt(int row, int col) {
    return pc::video::Page()[((row - 1) * 80 + col - 1) * 2 + 1];
  }
  // The message line up to the first blank after its text.
  static std::string MessageLine() {
    std::string line = ScreenText(3, 30, 40);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

  pc::Headless* script = nullptr;
};

}  // namespace qvttest
