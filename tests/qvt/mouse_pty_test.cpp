// QVT on a real terminal with the mouse: the terminal is asked for mouse reports at the start
// and told to stop at the end, and a click on the menu bar runs the command, also on a terminal
// one row short, which shows the PC's screen without its title row; with the mouse
// off in the profile nothing is asked for and a report the terminal sends anyway does nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "qvt/app/startup.h"
#include "screen_reader.h"
#include "tests/platform/terminal_pty.h"

namespace {

const std::string kMouseOn = "\x1b[?1000h\x1b[?1006h", kMouseOff = "\x1b[?1006l\x1b[?1000l";

// QVT started on the sample file with the profile text; the click that the terminal would
// send for a press of the left button on the "Labels" button of the menu bar.
std::string StartQvt(termtest::PtyRun& run, const std::string& name, const std::string& profile) {
  const std::string home =
      testing::TempDir() + "/mouse-pty-" + std::to_string(::getpid()) + "-" + name;
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home + "/c/QVT");
  for (const char* file : {"QVT.CFG", "QVT44.DIC", "ADDRESS.LBL", "ADDRESS.IDX"})
    std::ofstream(home + "/c/QVT/" + file, std::ios::binary) << qvttest::ReadShipped(file);
  std::ofstream(home + "/machine.ini") << profile;
  EXPECT_TRUE(run.Start([] { return qvt::QvtMain(); }, home));
  EXPECT_TRUE(run.ShowsText("File: C:\\QVT\\ADDRESS")) << run.term.Text();
  int rows = 0, cols = 0;
  vterm_get_size(run.term.vt, &rows, &cols);
  for (int row = 0; row < rows; ++row) {
    const std::string text = run.term.Row(row);
    const size_t at = text.find("Labels");
    if (at == std::string::npos || text.find("About") == std::string::npos) continue;
    // The row is UTF-8: the column counts its characters, not its bytes.
    int col = 1;
    for (size_t i = 0; i < at; ++i) col += (uint8_t(text[i]) & 0xC0) != 0x80;
    return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M";
  }
  ADD_FAILURE() << "no menu bar\n" << run.term.Text();
  return {};
}

TEST(MousePty, AClickOnTheMenuBarRunsTheCommand) {
  for (int rows : {25, 24}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    termtest::PtyRun run(rows);
    const std::string click = StartQvt(run, "on-" + std::to_string(rows), "");
    EXPECT_NE(run.log.find(kMouseOn), std::string::npos);
    // Pressed and released, as the terminal sends a click.
    std::string release = click;
    release.back() = 'm';
    run.Send(click + release);
    ASSERT_TRUE(run.ShowsText("Label records")) << run.term.Text();
    ::kill(run.program, SIGTERM);
    ASSERT_TRUE(run.WaitExit());
    EXPECT_FALSE(run.term.altscreen);
    EXPECT_GT(run.log.rfind(kMouseOff), run.log.find(kMouseOn));
    EXPECT_TRUE(run.SettingsRestored());
  }
}

TEST(MousePty, WithTheMouseOffNothingIsAskedAndAReportDoesNothing) {
  termtest::PtyRun run;
  const std::string click = StartQvt(run, "off", "mouse = off\n");
  EXPECT_EQ(run.log.find("\x1b[?1000h"), std::string::npos);
  EXPECT_EQ(run.log.find("\x1b[?1006h"), std::string::npos);
  // Enter after the report chooses the button highlighted at the start, About.
  run.Send(click + "\r");
  ASSERT_TRUE(run.ShowsText("About QVT")) << run.term.Text();
  EXPECT_EQ(run.term.Text().find("Label records"), std::string::npos);
  ::kill(run.program, SIGTERM);
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.log.find("\x1b[?1000l"), std::string::npos);
}

}  // namespace
