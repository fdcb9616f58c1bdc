// The program-wide error handler: retries of a drive without a disk, printer faults, and the
// report that ends the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "qvt/app/fatal.h"
#include "qvt/app/reset.h"
#include "qvt/app/startup.h"
#include "console/screen.h"
#include "qvt/state/config.h"
#include "qvt/state/state.h"
#include "tests/qvt/fixture.h"

namespace {

constexpr int kDriveC = 2;

std::string Screen() {
  return std::string(reinterpret_cast<const char*>(pc::video::Page()), pc::video::kPageBytes);
}
size_t CellAt(int row, int col) {
  return size_t(((row - 1) * 80 + (col - 1)) * 2);
}
std::string TextAt(const std::string& page, int row, int col, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += page[CellAt(row, col + i)];
  return text;
}
uint8_t AttrAt(const std::string& page, int row, int col) {
  return uint8_t(page[CellAt(row, col) + 1]);
}

// The notes played since the speaker was last cleared, against an effect's frequencies (the
// timer divisor rounds them a little).
void ExpectTones(const std::vector<int>& want) {
  const std::vector<pc::speaker::Note>& notes = pc::speaker::Notes();
  ASSERT_EQ(notes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(notes[i].frequency, want[i], want[i] / 100);
}

// The key that ends a report comes only after the report's sound effect has played.
constexpr int64_t kReadingTime = 30;

// The report window: a double frame in attribute 7 from row 8, column 20 to row 15, column 59,
// its inside rows 9-14 as given (38 characters each, from column 21), all in attribute 7.
void ExpectReportWindow(const std::string& page, const std::vector<std::string>& inside) {
  EXPECT_EQ(uint8_t(page[CellAt(8, 20)]), 201);
  EXPECT_EQ(uint8_t(page[CellAt(8, 59)]), 187);
  EXPECT_EQ(uint8_t(page[CellAt(15, 20)]), 200);
  EXPECT_EQ(uint8_t(page[CellAt(15, 59)]), 188);
  EXPECT_EQ(uint8_t(page[CellAt(8, 40)]), 205);
  EXPECT_EQ(uint8_t(page[CellAt(12, 20)]), 186);
  for (int row = 8; row <= 15; ++row)
    for (int col = 20; col <= 59; ++col) {
      SCOPED_TRACE(testing::Message() << "row " << row << " col " << col);
      ASSERT_EQ(AttrAt(page, row, col), 7);
    }
  for (int row = 9; row <= 14; ++row) {
    std::string want = inside[size_t(row - 9)];
    want.resize(38, ' ');
    EXPECT_EQ(TextAt(page, row, 21, 38), want) << "row " << row;
  }
}

std::vector<std::string> ReportInside(const std::string& row10, const std::string& row11,
                                      const std::string& row12) {
  return {"     Unexpected Application Error",    " " + row10, " " + row11, " " + row12,
          " Press any key to terminate program.", ""};
}

class Fatal : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    script = &pc::UseHeadless();
  }
  void TearDown() override {
    pc::dos::SetDriveFault(kDriveC, pc::dos::DriveFault::None);
    ProgramTest::TearDown();
  }

  // Runs the failing code under the handler until the report ends the program; `shown` keeps
  // the screen as it was when the key that ends the report came.
  int RunToReport(const std::function<void()>& failing) {
    script->Pause(kReadingTime).Key(pc::keys::kEnter);
    pc::kbd::SetKeyHook([this](const pc::kbd::KeyEvent&) {
      shown = Screen();
      return false;
    });
    pc::SetErrorHandler(qvt::FatalErrorHandler);
    try {
      failing();
    } catch (const pc::ProgramExit& e) {
      return e.code;
    }
    return -1;
  }

  pc::Headless* script = nullptr;
  std::string shown;
};

TEST_F(Fatal, ADriveWithoutDiskIsTriedAgainUntilItIsReady) {
  WriteFile("QVT/DATA.TXT", "x");
  qvt::MsgText[20] = "Drive not ready";
  pc::dos::SetDriveFault(kDriveC, pc::dos::DriveFault::NotReady);
  pc::SetErrorHandler([this](int16_t code) {
    errors.push_back(code);
    if (errors.size() == 3) pc::dos::SetDriveFault(kDriveC, pc::dos::DriveFault::None);
    return qvt::FatalErrorHandler(code);
  });
  script->Pause(10 * 18);  // no key all the while
  int64_t start = pc::clock::Serial();

  pc::dos::Handle h = pc::dos::Open("C:\\QVT\\DATA.TXT", pc::dos::Mode::Input);
  EXPECT_GE(h, 0);
  EXPECT_EQ(errors, std::vector<int16_t>(3, pc::kErrDiskNotReady));
  std::vector<int> effect6 = {659, 523, 659, 523};
  std::vector<int> want;
  for (int i = 0; i < 3; ++i) want.insert(want.end(), effect6.begin(), effect6.end());
  ExpectTones(want);
  // Each retry waits about a second on the clock rather than spinning.
  EXPECT_GE(pc::clock::Serial() - start, 3 * 18);
  EXPECT_EQ(TextAt(Screen(), 3, 30, 15), "Drive not ready");
  EXPECT_EQ(qvt::MsgNum, 0);
}

TEST_F(Fatal, PrinterFaultsAreNotedAndSkipped) {
  pc::SetErrorHandler(qvt::FatalErrorHandler);
  for (int16_t code : {pc::kErrDeviceTimeout, pc::kErrDeviceFault, pc::kErrOutOfPaper}) {
    SCOPED_TRACE(code);
    qvt::PrintFault = 0;
    pc::speaker::Clear();
    EXPECT_EQ(pc::RaiseError(code), pc::ErrorAction::Resume);
    EXPECT_EQ(qvt::PrintFault, -1);
    ExpectTones({800});
  }
}

TEST_F(Fatal, OtherCodesAreReportedWithTheirPlace) {
  struct Case {
    int16_t code, context;
    const char* line;
  };
  for (const Case& c : {Case{pc::kErrInputPastEnd, 610, "Error: 62 at: 610"},
                        Case{pc::kErrInputPastEnd, 0, "Error: 62 at: 0"},
                        Case{pc::kErrSubscript, -5, "Error: 9 at:-5"}}) {
    SCOPED_TRACE(c.line);
    qvt::UiText.assign(qvt::kTexts, "text");
    qvt::HelpContext = c.context;
    // Whatever colours the screen had, the report comes in attribute 7.
    console::BlankRect(1, 1, 25, 80, 0x1E);
    pc::speaker::Clear();

    EXPECT_EQ(RunToReport([&] { pc::RaiseError(c.code); }), 1);
    ExpectReportWindow(
        shown, ReportInside(c.line, "Please note error situation", "and send in RETURNME file."));
    EXPECT_EQ(AttrAt(shown, 7, 20), 0x1E);
    EXPECT_TRUE(qvt::UiText.empty());
    ExpectTones({659, 523, 659, 523});
    // Then the screen is blank in attribute 7 and the cursor at row 24, column 1.
    std::string blank;
    for (int i = 0; i < 80 * 25; ++i) blank += " \x07";
    EXPECT_EQ(Screen(), blank);
    pc::video::Cursor cursor = pc::video::GetCursor();
    EXPECT_EQ(cursor.row, 23);
    EXPECT_EQ(cursor.col, 0);
  }
}

TEST_F(Fatal, AFailureInsideTheReportEndsTheProgramAtOnce) {
  int calls = 0;
  auto failing = [] { pc::RaiseError(pc::kErrInputPastEnd); };
  script->Pause(kReadingTime).Key(pc::keys::kEnter);
  pc::kbd::SetKeyHook([](const pc::kbd::KeyEvent&) {
    pc::RaiseError(pc::kErrSubscript);
    return false;
  });
  pc::SetErrorHandler([&calls](int16_t code) {
    ++calls;
    return qvt::FatalErrorHandler(code);
  });
  int code = -1;
  try {
    failing();
  } catch (const pc::ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(calls, 2);
  // The report was not cleared away by a second one.
  EXPECT_EQ(TextAt(Screen(), 9, 26, 28), "Unexpected Application Error");

  // The next failure is reported in full again.
  pc::kbd::SetKeyHook({});
  EXPECT_EQ(RunToReport(failing), 1);
  EXPECT_EQ(TextAt(shown, 10, 22, 16), "Error: 62 at: 0 ");
}

// Whole runs on the machine of a profile, through the program's real way out: the exit code and
// the lines left for the shell.
class FatalRun : public qvttest::ProgramTest {
 protected:
  struct Recorder final : pc::Backend {
    pc::Headless script;
    std::string* last_words = nullptr;
    void Present() override { script.Present(); }
    void Pump() override { script.Pump(); }
    // A program that should have ended long ago fails the test instead of hanging it.
    void Wait(int64_t until, bool for_key) override {
      if (pc::clock::Serial() > give_up_at) throw std::runtime_error("the program goes on waiting");
      script.Wait(until, for_key);
    }
    void Shutdown(const std::string& words) override { *last_words = words; }
    const int64_t give_up_at = pc::clock::Serial() + 60 * 18;
  };

  // Runs main as QVT on the machine of the profile to its end, with the script that
  // write_script writes for the user; returns the exit code, and leaves the words for the shell
  // in last_words, the screen as the last key found it in shown and the keys handed over in
  // keys.
  int Run(const std::function<void(pc::Headless&)>& write_script,
          const std::function<int()>& main) {
    auto recorder = std::make_unique<Recorder>();
    recorder->last_words = &last_words;
    write_script(recorder->script);
    pc::SetBackend(std::move(recorder));
    char name[] = "qvt";
    char* argv[] = {name, nullptr};
    return pc::RunProgram({"QVT.EXE", false}, 1, argv, [this, &main] {
      pc::kbd::SetKeyHook([this](const pc::kbd::KeyEvent&) {
        shown = Screen();
        ++keys;
        return false;
      });
      return main();
    });
  }

  void SetUp() override {
    ProgramTest::SetUp();
    home = drive_c.string() + "-home";
    std::filesystem::create_directories(home);
    std::ofstream(home / "machine.ini")
        << "drive.C = " << drive_c.string() << "\nclock = virtual\n";
    for (const char* name : {"QVT_HOME", "QVT_MACHINE"})
      if (const char* v = std::getenv(name)) saved_env.emplace_back(name, v);
    ::setenv("QVT_HOME", home.c_str(), 1);
    ::setenv("QVT_MACHINE", (home / "machine.ini").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QVT_HOME");
    ::unsetenv("QVT_MACHINE");
    for (const auto& [name, value] : saved_env) ::setenv(name.c_str(), value.c_str(), 1);
    std::filesystem::remove_all(home);
    ProgramTest::TearDown();
  }

  std::filesystem::path home;
  std::vector<std::pair<std::string, std::string>> saved_env;
  std::string last_words, shown;
  int keys = 0;
};

// Without the configuration file the report names it.
TEST_F(FatalRun, AMissingConfigurationFileIsNamedAndEndsWithOne) {
  int code = Run([](pc::Headless& script) { script.Pause(kReadingTime).Key(pc::keys::kEnter); },
                 [] {
                   qvt::ResetState();
                   qvt::ProgramDir = "C:\\QVT\\";
                   pc::SetErrorHandler(qvt::FatalErrorHandler);
                   qvt::ReadConfig();
                   return 0;
                 });

  EXPECT_EQ(code, 1);
  ExpectReportWindow(shown, ReportInside("", "Can't find: C:\\QVT\\QVT.CFG", ""));
  EXPECT_EQ(last_words, "Unexpected Application Error\r\nCan't find: C:\\QVT\\QVT.CFG\r\n");
}

// drive.C names a directory that is not there, so start-up cannot even read its configuration.
// The message line says why before any language file could, in colours that can be read; a
// key other than Esc only tries again, Esc ends the program and leaves the reason.
TEST_F(FatalRun, ADriveThatStaysNotReadyEndsOnEsc) {
  std::ofstream(home / "machine.ini")
      << "drive.C = " << (home / "unplugged").string() << "\nclock = virtual\n";
  const std::string reason = "The drive is not ready or does not exist";
  int code = Run(
      [](pc::Headless& script) {
        script.Pause(3 * 18).Type("q").Pause(3 * 18).Key(pc::keys::kEsc);
      },
      qvt::QvtMain);

  EXPECT_EQ(code, 1);
  EXPECT_EQ(keys, 2);
  EXPECT_EQ(TextAt(shown, 3, 30, int(reason.size())), reason);
  uint8_t attr = AttrAt(shown, 3, 30);
  EXPECT_NE(attr & 0x0F, attr >> 4);
  EXPECT_EQ(last_words, reason);
}

}  // namespace
