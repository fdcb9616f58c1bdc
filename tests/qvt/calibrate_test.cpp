// The printer status calibration from the main menu, over the simulated printer on LPT1: the
// status byte read, kept or put back, and stored in QVT.CFG.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "qvt/state/state.h"
#include "screen_reader.h"
#include "setup_fixture.h"

namespace {

namespace keys = pc::keys;
using qvttest::ScreenText;

class Calibration : public qvttest::MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    pc::Machine().lpt[0].target = "sim";
    pc::printer::Reset();
    SetReadyStatus("123000000000");
  }
  // The printer command, the keys up to the measurement, and the ones after it: the
  // measurement takes about 30 ticks, and a key typed meanwhile waits for the store question.
  void Calibrate(const std::vector<pc::kbd::KeyEvent>& before,
                 const std::vector<pc::kbd::KeyEvent>& after = {}) {
    Type("p\r");
    Keys(before);
    script->Pause(40);
    Keys(after);
    RunProgram();
  }
  static std::string PrinterState() { return ScreenText(25, 43, 17); }
};

TEST_F(Calibration, TheStatusReadIsKeptOnlyWhenStored) {
  struct Case {
    const char* what;
    bool offline;
    std::vector<pc::kbd::KeyEvent> before, after;  // the start and the key, then the answer
    int16_t status;                                // ReadyStatus afterwards
    std::string item;                              // line 2 of QVT.CFG afterwards
    int16_t message;
  } cases[] = {
      {"ready", false, {keys::kEnter, {' '}}, {keys::kEnter}, 144, "144000000000", 11},
      {"offline", true, {keys::kEnter, {' '}}, {keys::kEnter}, 8, "008000000000", 11},
      {"not stored", false, {keys::kEnter, {' '}}, {{'n'}, keys::kEnter}, 123, "123000000000", 7},
      {"Esc at the key wait", false, {keys::kEnter, keys::kEsc}, {}, 123, "123000000000", 7},
      {"C at the start", false, {{'c'}, keys::kEnter}, {}, 123, "123000000000", 7},
      {"Esc at the start", false, {keys::kEsc}, {}, 123, "123000000000", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    pc::printer::Sim(0).offline = c.offline;
    Calibrate(c.before, c.after);
    EXPECT_EQ(qvt::ReadyStatus, c.status);
    EXPECT_EQ(ReadFile("QVT/QVT.CFG").substr(60, 12), c.item);
    EXPECT_EQ(ReadFile("QVT/QVT.CFG").size(), config.size());
    EXPECT_EQ(MessageLine(), Message(c.message));
    // The value in force is the one printing checks: 123 is never what the printer reports.
    EXPECT_EQ(PrinterState(), qvt::UiText[c.status == 123 ? 134 : 133].substr(0, 17));
    TearDown();
  }
}

TEST_F(Calibration, TheScreenLeadsThroughTheTest) {
  std::vector<std::string> rows;
  std::vector<int16_t> help;
  pc::kbd::SetKeyHook([&](const pc::kbd::KeyEvent&) {
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += qvttest::ScreenRow(row) + "\n";
    rows.push_back(screen);
    help.push_back(qvt::HelpContext);
    return false;
  });
  Calibrate({keys::kEnter, {' '}}, {keys::kEnter});
  ASSERT_EQ(rows.size(), 5u);
  auto row = [&](size_t key, int n) { return rows[key].substr(size_t(n - 1) * 81, 80); };
  // The start question in its panel.
  EXPECT_EQ(row(2, 3).substr(6, 12), "Printer test");
  EXPECT_EQ(row(2, 6).substr(1, 17), "\xC9\xCD\xCD\xB5 QVT Labels \xC6");
  EXPECT_EQ(row(2, 6).substr(27, 25), "\xB5 Printer ready status \xC6\xCD");
  EXPECT_EQ(row(2, 6).substr(65, 14), "\xB5 F1 Help \xC6\xCD\xCD\xBB");
  EXPECT_EQ(row(2, 8).substr(5, 20), "Printers report with");
  EXPECT_EQ(row(2, 15).substr(5, 15), "Start the test?");
  EXPECT_EQ(row(2, 15).substr(55, 1), "T");
  EXPECT_EQ(row(2, 16).substr(1, 2), "\xC8\xCD");
  EXPECT_EQ(help[2], 410);
  // Making the printer ready: the panel is gone.
  EXPECT_EQ(row(3, 5).substr(1, 23), "Switch the printer on, ");
  EXPECT_EQ(row(3, 6).substr(1, 15), "Then press any ");
  EXPECT_EQ(row(3, 16), std::string(80, ' '));
  // The status read, and the store question.
  EXPECT_EQ(row(4, 8).substr(1, 26), "Reading the printer status");
  EXPECT_EQ(row(4, 8).substr(56, 16), "Status read: 144");
  EXPECT_EQ(row(4, 12).substr(1, 39), "Store this number as the ready status? ");
  EXPECT_EQ(row(4, 12).substr(59, 1), "Y");
  EXPECT_EQ(script->Bells(), 1);
}

// A QVT.CFG that cannot take the status says why; the status read stays in use until the
// program ends.
TEST_F(Calibration, AStatusThatCannotBeStoredStaysInUse) {
  struct Case {
    const char* what;
    std::function<void()> refuse;
    int16_t message;
  } cases[] = {
      {"QVT.CFG gone", [this] { std::filesystem::remove(Host("QVT/QVT.CFG")); }, 1},
      {"drive read-only in the profile", [] { pc::Machine().drives['C'].readonly = true; }, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    pc::kbd::SetKeyHook([&](const pc::kbd::KeyEvent&) {
      if (CursorField() == 32) c.refuse();
      return false;
    });
    Calibrate({keys::kEnter, {' '}}, {keys::kEnter});
    pc::Machine().drives['C'].readonly = false;
    EXPECT_EQ(qvt::ReadyStatus, 144);
    EXPECT_EQ(MessageLine(), Message(c.message));
    EXPECT_EQ(ReadFile("QVT/QVT.CFG"), c.message == 1 ? "" : config);
    EXPECT_EQ(PrinterState(), qvt::UiText[133].substr(0, 17));
    TearDown();
  }
}

}  // namespace
