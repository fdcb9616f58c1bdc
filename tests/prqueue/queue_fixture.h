// A headless PC with a resident PRQUEUE in its memory: drive C: in a temporary directory, both
// ports on simulated printers, and the queue's block set up as its installation leaves it.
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
#include "platform/mcb.h"
#include "platform/mcb_chain.h"
#include "platform/pc.h"
#include "platform/printer.h"
#include "prqueue/background.h"
#include "prqueue/cmdline.h"
#include "prqueue/prqueue.h"
#include "prqueue/queueblock.h"
#include "prqueue/resident.h"
#include "tests/prqueue/machine_fixture.h"

namespace queuetest {

namespace fs = std::filesystem;

class QueueTest : public testing::Test {
 protected:
  void SetUp() override {
    pc::BootForTest();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    root = fs::path(testing::TempDir()) /
           ("prqueue-" + std::to_string(::getpid()) + "-" + info->name());
    drive_c = root / "c";
    fs::remove_all(root);
    fs::create_directories(drive_c / "QVT");
    pc::Machine().drives['C'].host = drive_c.string();
    pc::Machine().lpt[0].target = pc::Machine().lpt[1].target = "sim";
    pc::printer::Reset();
    pc::dos::Reset();
    pc::dos::ChangeDir("C:\\QVT");
    pc::SetErrorHandler([this](int16_t code) {
      errors.push_back(code);
      return pc::ErrorAction::Resume;
    });
  }
  void TearDown() override {
    prqueue::StartBackground(0);
    pc::SetErrorHandler({});
    fs::remove_all(root);
  }

  // Installs a resident copy in a program block of its own, as its first run does.
  uint16_t Install(const std::string& tail = "") {
    psp = pc::mcb::chain::ClaimProgram(prqueue::kProgramParagraphs, "PRQUEUE");
    queue = prqueue::DataSegment(psp);
    prqueue::SetUpInstallation(prqueue::ReadCommandLine(tail), queue);
    prqueue::PlaceResident(psp);
    prqueue::StartBackground(queue);
    return psp;
  }
  // A later run of PRQUEUE with the command tail: the lines it writes.
  std::string Run(const std::string& tail) {
    return prqueue::WorkOnResident(prqueue::ReadCommandLine(tail), psp);
  }

  void WriteFile(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((drive_c / relative).parent_path());
    std::ofstream(drive_c / relative, std::ios::binary) << bytes;
  }
  static pc::printer::Simulated& Printer(int port = 0) { return pc::printer::Sim(port); }

  fs::path root;     // what the test leaves on the host, all of it
  fs::path drive_c;  // drive C:, in root
  std::vector<int16_t> errors;
  uint16_t psp = 0, queue = 0;
};

}  // namespace queuetest
