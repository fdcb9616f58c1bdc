// A fresh machine for HELPGEN: drive C: in a temporary directory of this process holding
// C:\QVT, the current directory, and the headless screen and keyboard.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/video.h"

namespace helpgentest {

class MachineTest : public testing::Test {
 protected:
  void SetUp() override {
    pc::BootForTest();
    script = &pc::UseHeadless();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::path(testing::TempDir()) /
           ("helpgen-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "c" / "QVT");
    pc::Machine().drives['C'].host = (root / "c").string();
    pc::dos::Reset();
    pc::dos::ChangeDir("C:\\QVT");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // Host path of a file on drive C:, relative to its root ("QVT/QVT44.HLP").
  std::filesystem::path Host(const std::string& relative) const { return root / "c" / relative; }
  void WriteFile(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(Host(relative).parent_path());
    std::ofstream(Host(relative), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The characters of length cells from row, col (1-based).
  static std::string ScreenText(int row, int col, int length) {
    std::string out;
    for (int c = col; c < col + length; ++c)
      out += char(pc::video::Page()[(row - 1) * 160 + (c - 1) * 2]);
    return out;
  }
  static uint8_t ScreenAttr(int row, int col) {
    return pc::video::Page()[(row - 1) * 160 + (col - 1) * 2 + 1];
  }

  std::filesystem::path root;
  pc::Headless* script = nullptr;
};

}  // namespace helpgentest
