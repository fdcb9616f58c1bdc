// QVT idle at its main menu on a real terminal sleeps until its next deadline: the status
// row's look at the printer about once a second. It is not woken at every tick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "qvt/app/startup.h"
#include "screen_reader.h"
#include "tests/platform/terminal_pty.h"

namespace {

TEST(IdleWakeups, TheMainMenuWakesAboutOnceASecond) {
  std::string home = testing::TempDir() + "/idle-wakeups-" + std::to_string(::getpid());
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home + "/c/QVT");
  for (const char* name : {"QVT.CFG", "QVT44.DIC", "QVT49.DIC"})
    std::ofstream(home + "/c/QVT/" + name, std::ios::binary) << qvttest::ReadShipped(name);
  termtest::PtyRun run;
  ASSERT_TRUE(run.Start([] { return qvt::QvtMain(); }, home));
  ASSERT_TRUE(run.ShowsText("Quit")) << run.term.Text();
  run.ReadUntil([] { return false; }, 300);  // the first frames settle
  long before = termtest::ContextSwitches(run.program);
  // Read the terminal meanwhile, as a terminal emulator would.
  run.ReadUntil([] { return false; }, 3000);
  long woken = termtest::ContextSwitches(run.program) - before;
  ASSERT_GE(before, 0);
  EXPECT_LE(woken, 6) << "in three seconds";
  std::filesystem::remove_all(home);
}

}  // namespace
