// QVT on a real terminal, ended from outside by a signal just after a label was saved: the
// label's key is in the index when the program has gone, whichever signal ended it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "qvt/app/startup.h"
#include "screen_reader.h"
#include "tests/platform/terminal_pty.h"

namespace {

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One QVT a signal, all at once: each step is typed into every run and awaited in each.
struct Runs {
  std::vector<std::unique_ptr<termtest::PtyRun>> all;
  void Step(const std::string& keys, const std::function<bool(termtest::PtyRun&)>& done,
            const char* what) {
    for (auto& run : all) run->Send(keys);
    for (auto& run : all)
      ASSERT_TRUE(run->ReadUntil([&] { return done(*run); })) << what << "\n" << run->term.Text();
  }
};

std::function<bool(termtest::PtyRun&)> Shows(const std::string& text) {
  return [text](termtest::PtyRun& run) { return run.term.Text().find(text) != std::string::npos; };
}

TEST(EndSignals, ALabelSavedJustBeforeIsInTheIndex) {
  const int signals[] = {SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGPROF};
  const std::string base = testing::TempDir() + "/end-signals-" + std::to_string(::getpid());
  Runs runs;
  for (int sig : signals) {
    const std::string home = base + "-" + std::to_string(sig);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/c/QVT");
    for (const char* name : {"QVT.CFG", "QVT44.DIC", "QVT49.DIC", "ADDRESS.LBL", "ADDRESS.IDX"})
      std::ofstream(home + "/c/QVT/" + name, std::ios::binary) << qvttest::ReadShipped(name);
    runs.all.push_back(std::make_unique<termtest::PtyRun>());
    ASSERT_TRUE(runs.all.back()->Start([] { return qvt::QvtMain(); }, home));
  }
  runs.Step("", Shows("File: C:\\QVT\\ADDRESS"), "the main menu with the sample file");
  runs.Step("l\r", Shows("Label records"), "the record screen");
  runs.Step("a\r", Shows("Type a new label"), "a new label");
  runs.Step("Signal Test", Shows("Signal Test"), "the label typed");
  // Esc leaves the lines (the cursor goes), and only then may another key follow it.
  runs.Step(
      "\x1b", [](termtest::PtyRun& run) { return !run.term.cursor_visible; }, "Esc");
  runs.Step("s\r", Shows("Key:"), "the key asked for");
  runs.Step("SIGNAL\r", Shows("Save? (Y/N)"), "the save asked for");
  runs.Step("y\r", Shows("Done"), "the label saved");

  for (size_t i = 0; i < runs.all.size(); ++i) {
    termtest::PtyRun& run = *runs.all[i];
    SCOPED_TRACE(strsignal(signals[i]));
    const std::string dir = run.home + "/c/QVT/";
    ASSERT_NE(Contents(dir + "ADDRESS.LBL").find("Signal Test"), std::string::npos);
    // The index is written when the file is left: without the end it would lack the key.
    ASSERT_EQ(Contents(dir + "ADDRESS.IDX").find("\"SIGNAL\""), std::string::npos);
    ::kill(run.program, signals[i]);
  }
  for (size_t i = 0; i < runs.all.size(); ++i) {
    termtest::PtyRun& run = *runs.all[i];
    SCOPED_TRACE(strsignal(signals[i]));
    ASSERT_TRUE(run.WaitExit());
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 128 + signals[i]) << run.status;
    EXPECT_NE(Contents(run.home + "/c/QVT/ADDRESS.IDX").find("\"SIGNAL\""), std::string::npos);
    EXPECT_FALSE(run.term.altscreen);
    EXPECT_TRUE(run.SettingsRestored());
  }
}

}  // namespace
