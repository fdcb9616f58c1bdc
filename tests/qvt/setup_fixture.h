// The main menu's set-up and printer screens on the shipped configuration and English language
// file: a test may change the configuration's first items and put label files on drive C:,
// then runs the program from start-up on a key script paced one key per wait, and reads what
// each key found on the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "qvt/app/mainmenu.h"
#include "qvt/app/startup.h"
#include "qvt/state/state.h"
#include "qvt/ui/screen.h"
#include "screen_reader.h"

namespace qvttest {

class MenuScreenTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    script = &pc::UseHeadless();
    config = ReadShipped("QVT.CFG");
    ASSERT_FALSE(config.empty()) << "the shipped files are built into data/";
    WriteFile("QVT/QVT44.DIC", ReadShipped("QVT44.DIC"));
    seen.clear();
    // Installed before start-up, whose key traps chain to it.
    pc::kbd::SetKeyHook([this](const pc::kbd::KeyEvent&) {
      seen.push_back({CursorField(), ScreenText(3, 30, 50)});
      return false;
    });
  }
  void TearDown() override {
    pc::kbd::SetKeyHook({});
    ProgramTest::TearDown();
  }

  // The configuration's item 1 (the file selected last), 2 (the ready status) and 3 (the
  // settings block), each written over its characters.
  void SetLastFile(const std::string& name) { config.replace(1, 55, Padded(name, 55)); }
  void SetReadyStatus(const std::string& item) { config.replace(60, 12, item); }
  void SetSettings(const std::string& block) { config.replace(76, 25, block); }
  // A shipped label file (NAME.LBL and NAME.IDX) in C:\LABELS.
  void ShipLabelFile(const std::string& name) {
    WriteFile("LABELS/" + name + ".LBL", ReadShipped(name + ".LBL"));
    WriteFile("LABELS/" + name + ".IDX", ReadShipped(name + ".IDX"));
  }

  // Keys for the script, each held back until the program waits for it.
  void Keys(const std::vector<pc::kbd::KeyEvent>& keys) {
    for (const pc::kbd::KeyEvent& key : keys) script->Pause(1).Key(key);
  }
  void Type(const std::string& text) {
    for (char c : text) script->Pause(1).Type(std::string(1, c));
  }

  // Start-up, then the main menu until the script runs out.
  void RunProgram() {
    WriteFile("QVT/QVT.CFG", config);
    try {
      qvt::StartUp();
      qvt::MainMenu();
    } catch (const pc::ScriptExhausted&) {
    } catch (const pc::ProgramExit& e) {
      ADD_FAILURE() << "the program ended with " << e.code << ": " << script->LastWords();
    }
  }

  // The field of these screens the cursor waits in, 0 when it is hidden or in none. A cursor
  // behind a field that has been typed full belongs to it unless it stands in the next field.
  static int16_t CursorField() {
    static const int16_t kScreenFields[] = {2,  3,  4,  5,  6,  7,  23, 24, 41,
                                            42, 43, 44, 46, 25, 40, 18, 32};
    if (qvt::CURSVIS() == 0) return 0;
    for (int16_t behind = 0; behind <= 1; ++behind)
      for (int16_t n : kScreenFields) {
        const qvt::FieldDef& f = qvt::FieldDefs[size_t(n)];
        if (qvt::CurRow == f.row && qvt::CurCol >= f.col && qvt::CurCol < f.col + f.length + behind)
          return n;
      }
    return 0;
  }
  static std::string Message(int n) { return Padded(qvt::MsgText[size_t(n)], 50); }
  static std::string MessageLine() { return ScreenText(3, 30, 50); }
  static std::string Padded(std::string text, size_t length) {
    text.resize(length, ' ');
    return text;
  }

  // What each key of the script found: the field the cursor was in and the message line.
  struct Seen {
    int16_t field;
    std::string message;
  };

  pc::Headless* script = nullptr;
  std::string config;
  std::vector<Seen> seen;
};

}  // namespace qvttest
