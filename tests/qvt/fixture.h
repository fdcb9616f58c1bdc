// A fresh machine for the label program: drive C: in a temporary directory holding C:\QVT,
// the program's directory, and the program's own error handler (FatalErrorHandler, as start-up
// installs it) behind a recorder of every raised error, unless a test installs its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "qvt/app/fatal.h"
#include "qvt/app/reset.h"
#include "qvt/state/state.h"

namespace qvttest {

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    pc::BootForTest();
    qvt::ResetState();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs of two build directories that run at once apart; the
    // "/" of a parameterised test's names would make a directory that TearDown leaves behind.
    std::string name = std::string("qvt-") + std::to_string(::getpid()) + "-" +
                       info->test_suite_name() + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    drive_c = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(drive_c);
    std::filesystem::create_directories(drive_c / "QVT");
    pc::Machine().drives['C'].host = drive_c.string();
    pc::dos::Reset();
    pc::dos::ChangeDir("C:\\QVT");
    qvt::ProgramDir = "C:\\QVT\\";
    RecordErrors();
  }
  // The program's own handler behind the recorder: again after StartUp, which installs the
  // handler alone.
  void RecordErrors() {
    pc::SetErrorHandler([this](int16_t code) {
      errors.push_back(code);
      return qvt::FatalErrorHandler(code);
    });
  }
  // For tests of a layer below the program: every raised error recorded and answered with
  // Resume, to see what an operation raises and returns when its caller is let go on.
  void GoOnAfterErrors() {
    pc::SetErrorHandler([this](int16_t code) {
      errors.push_back(code);
      return pc::ErrorAction::Resume;
    });
  }
  void TearDown() override {
    pc::SetErrorHandler({});
    std::filesystem::remove_all(drive_c);
  }

  // Host path of a file on drive C:, given relative to its root ("QVT/QVT.CFG").
  std::filesystem::path Host(const std::string& relative) const { return drive_c / relative; }
  void WriteFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(Host(relative).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path drive_c;
  std::vector<int16_t> errors;
};

}  // namespace qvttest
