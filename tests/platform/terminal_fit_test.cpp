// The terminal backend fitting the terminal it finds: one row short, no colour wanted, no
// cursor addressing, a character set other than UTF-8, and Ctrl+Z typed at it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/video.h"
#include "tests/platform/terminal_pty.h"

namespace {

using termtest::PtyRun;

std::string Home(const std::string& name) {
  return testing::TempDir() + "/terminal-fit-" + std::to_string(::getpid()) + "-" + name;
}

void Put(int row, int col, const char* text, uint8_t attr) {
  uint8_t* page = pc::video::Page();
  for (int i = 0; text[i]; ++i) {
    page[2 * (row * 80 + col + i)] = uint8_t(text[i]);
    page[2 * (row * 80 + col + i) + 1] = attr;
  }
}

// A title on the top row, a greeting, a status on the bottom row with the cursor in it; then
// two keys, named in the last words.
int TitleGreetingAndStatus() {
  Put(0, 0, "TITLE OF THE PROGRAM", 0x07);
  Put(2, 5, "HELLO \x01 \xDB", 0x1E);
  Put(24, 0, "STATUS", 0x70);
  pc::video::SetCursorPosition(24, 10);
  int first = pc::kbd::ReadKey();
  int second = pc::kbd::ReadKey();
  char words[80];
  std::snprintf(words, sizeof words, "Keys %04X %04X\r\n", first, second);
  pc::SetLastWords(words);
  return 0;
}

// The screen as it shows on 25 rows (top 0) or on 24 without the title row (top -1).
void ExpectScreen(const PtyRun& run, int top) {
  if (top == 0) {
    EXPECT_EQ(run.term.Row(0), "TITLE OF THE PROGRAM");
  }
  EXPECT_EQ(run.term.Row(top + 2), "     HELLO \u263A \u2588");
  EXPECT_EQ(run.term.Row(top + 24), "STATUS");
  EXPECT_EQ(run.term.Cursor().row, top + 24);
  EXPECT_EQ(run.term.Cursor().col, 10);
  EXPECT_TRUE(run.term.cursor_visible);
}

TEST(TerminalFit, OneRowShortTheTitleRowIsLeftOutUntilTheTerminalGrows) {
  PtyRun run(24, 80);
  ASSERT_TRUE(run.Start(TitleGreetingAndStatus, Home("short")));
  ASSERT_TRUE(run.ShowsText("STATUS")) << run.term.Text();
  // The terminal was asked for the row it lacks.
  EXPECT_NE(run.log.find("\x1b[8;25;80t"), std::string::npos);
  EXPECT_EQ(run.term.Text().find("TITLE"), std::string::npos);
  ExpectScreen(run, -1);
  run.Resize(25, 80);
  ASSERT_TRUE(run.ShowsText("TITLE")) << run.term.Text();
  ExpectScreen(run, 0);
  run.Resize(24, 80);
  ASSERT_TRUE(run.ReadUntil([&] { return run.term.Text().find("TITLE") == std::string::npos; }))
      << run.term.Text();
  ASSERT_TRUE(run.ShowsText("STATUS")) << run.term.Text();
  ExpectScreen(run, -1);
  // Smaller than that, the notice says so.
  run.Resize(23, 80);
  ASSERT_TRUE(run.ShowsText("at least 80 x 24")) << run.term.Text();
  EXPECT_TRUE(run.ShowsText("80 x 23"));
  run.Resize(24, 100);
  ASSERT_TRUE(run.ShowsText("STATUS")) << run.term.Text();
  ExpectScreen(run, -1);
  run.Send("ab");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.term.Row(0), "Keys 1E61 3062");
}

// A terminal of 25 rows or more is never asked to change its size.
TEST(TerminalFit, ATerminalLargeEnoughIsNotAskedToResize) {
  for (int rows : {25, 40}) {
    PtyRun run(rows, 100);
    ASSERT_TRUE(run.Start(TitleGreetingAndStatus, Home("large")));
    ASSERT_TRUE(run.ShowsText("TITLE")) << run.term.Text();
    EXPECT_EQ(run.log.find("\x1b[8;"), std::string::npos);
    run.Send("ab");
    ASSERT_TRUE(run.WaitExit());
  }
}

// Every graphic-rendition parameter sent, each as a number.
std::set<int> RenditionParameters(const std::string& log) {
  std::set<int> found;
  for (size_t at = log.find("\x1b["); at != std::string::npos; at = log.find("\x1b[", at + 2)) {
    size_t end = log.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || log[end] != 'm') continue;
    std::string params = log.substr(at + 2, end - at - 2);
    for (size_t start = 0; start <= params.size();) {
      size_t stop = std::min(params.find(';', start), params.size());
      found.insert(stop > start ? std::stoi(params.substr(start, stop - start)) : 0);
      start = stop + 1;
    }
  }
  return found;
}

// Attributes of either kind of screen: white on blue, black on cyan (a colour highlight),
// black on grey (reversed), blue on black (underlined), bright, black on black (hidden).
int ManyAttributes() {
  const uint8_t attrs[] = {0x1F, 0x30, 0x70, 0x01, 0x0F, 0x00, 0x4E, 0x07};
  for (int i = 0; i < 8; ++i) Put(2 + i, 5, "SHOWN", attrs[i]);
  Put(12, 5, "READY", 0x07);
  pc::kbd::ReadKey();
  return 0;
}

TEST(TerminalFit, NoColourSendsOnlyBoldUnderlineReverseAndHidden) {
  const struct {
    const char* adapter;
    const char* no_color;
    bool colours;  // colours are sent
  } cases[] = {
      {"vga", "1", false},     {"cga", "yes", false},        {"ega", "1", false},
      {"mda", "1", false},     {"hercules", "1", false},     {"vga-mono", "1", false},
      {"mda", nullptr, false}, {"vga-mono", nullptr, false}, {"vga", nullptr, true},
      {"vga", "", true},
  };
  const std::set<int> allowed = {0, 1, 4, 7, 8, 22, 24, 27, 28};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " NO_COLOR=" + (c.no_color ? c.no_color : "(unset)"));
    PtyRun run;
    run.env = {{"NO_COLOR", c.no_color}};
    std::string home = Home(std::string("nocolour-") + c.adapter);
    std::filesystem::create_directories(home);
    std::ofstream(home + "/machine.ini") << "video.adapter = " << c.adapter << "\n";
    ASSERT_TRUE(run.Start(ManyAttributes, home));
    ASSERT_TRUE(run.ShowsText("READY")) << run.term.Text();
    std::set<int> params = RenditionParameters(run.log);
    bool only_allowed = std::includes(allowed.begin(), allowed.end(), params.begin(), params.end());
    EXPECT_EQ(only_allowed, !c.colours) << testing::PrintToString(params);
    if (!c.colours) {
      // Black on grey is reversed, black on black hidden (8), a bright foreground bold.
      EXPECT_TRUE(run.term.Cell(4, 5).attrs.reverse);
      EXPECT_EQ(params.count(8), 1u);
      EXPECT_TRUE(run.term.Cell(6, 5).attrs.bold);
      EXPECT_FALSE(run.term.Cell(9, 5).attrs.reverse || run.term.Cell(9, 5).attrs.bold);
    }
    run.Send("x");
    ASSERT_TRUE(run.WaitExit());
  }
}

int NeverRuns() {
  Put(2, 5, "HELLO", 0x07);
  pc::kbd::ReadKey();
  return 0;
}

TEST(TerminalFit, ATerminalThatCannotMoveItsCursorGetsOneLineAndExitOne) {
  for (const char* term : {"dumb", "no-such-terminal", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term ? term : "(unset)");
    PtyRun run;
    run.env = {{"TERM", term}};
    ASSERT_TRUE(run.Start(NeverRuns, Home("dumb")));
    ASSERT_TRUE(run.WaitExit());
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.log.find('\x1b'), std::string::npos) << run.log;
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), '\n'), 1) << run.log;
    EXPECT_NE(run.log.find("move its cursor"), std::string::npos) << run.log;
    EXPECT_TRUE(run.SettingsRestored());
  }
}

// A single and a double frame, a word with an accent and a smiling face.
int FramesAndText() {
  Put(2, 5, "\xDA\xC4\xC4\xBF \xC9\xCD\xCD\xBB", 0x1E);
  Put(3, 5, "\xB3  \xB3 \xBA  \xBA", 0x1E);
  Put(4, 5, "\xC0\xC4\xC4\xD9 \xC8\xCD\xCD\xBC", 0x1E);
  Put(6, 5,
      "Gr\x94\xE1"
      "e \x01 \x82t\x82",
      0x07);
  pc::kbd::ReadKey();
  pc::SetLastWords(
      "Gr\x94\xE1"
      "e \xDA\xC4\xBF\r\n");
  return 0;
}

TEST(TerminalFit, WithoutUtf8FramesUseTheLineDrawingSetAndTextIsAscii) {
  const struct {
    const char* term;
    std::vector<std::string> sent;  // what switches the line-drawing set on and off
  } cases[] = {
      {"xterm-256color", {"\x1b(0", "\x1b(B"}},
      {"linux", {"\x1b)0", "\x0e", "\x0f"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    PtyRun run;
    run.env = {{"TERM", c.term}, {"LANG", "C"}};
    ASSERT_TRUE(run.Start(FramesAndText, Home("narrow")));
    ASSERT_TRUE(run.ShowsText("Grose")) << run.term.Text();
    for (const std::string& bytes : c.sent) EXPECT_NE(run.log.find(bytes), std::string::npos);
    EXPECT_EQ(run.term.Row(2), "     \u250C\u2500\u2500\u2510 \u250C\u2500\u2500\u2510");
    EXPECT_EQ(run.term.Row(3), "     \u2502  \u2502 \u2502  \u2502");
    EXPECT_EQ(run.term.Row(4), "     \u2514\u2500\u2500\u2518 \u2514\u2500\u2500\u2518");
    EXPECT_EQ(run.term.Row(6), "     Grose o ete");
    run.Send("x");
    ASSERT_TRUE(run.WaitExit());
    // The last words too, after the screen is given back.
    EXPECT_EQ(run.term.Row(0), "Grose +-+");
    EXPECT_TRUE(std::none_of(run.log.begin(), run.log.end(),
                             [](char b) { return (unsigned char)b > 127; }));
  }
}

int GreetAndReadTwoKeys() {
  Put(2, 5, "HELLO \x01 \xDB", 0x1E);
  int first = pc::kbd::ReadKey();
  int second = pc::kbd::ReadKey();
  char words[80];
  std::snprintf(words, sizeof words, "Keys %04X %04X\r\n", first, second);
  pc::SetLastWords(words);
  return 0;
}

TEST(TerminalFit, CtrlZSuspendsAndTheScreenComesBackOnResume) {
  PtyRun run;
  ASSERT_TRUE(run.Start(GreetAndReadTwoKeys, Home("ctrlz")));
  ASSERT_TRUE(run.ShowsText("HELLO")) << run.term.Text();
  run.Send("a\x1a");
  ASSERT_TRUE(run.ReadUntil([&] { return run.State() == 'T'; }));
  run.Drain();
  EXPECT_FALSE(run.term.altscreen);
  EXPECT_TRUE(run.SettingsRestored());
  EXPECT_EQ(run.term.Text().find("HELLO"), std::string::npos);
  // fg: the shell resumes it.
  ::kill(run.program, SIGCONT);
  ASSERT_TRUE(run.ReadUntil([&] { return run.term.altscreen; }));
  ASSERT_TRUE(run.ShowsText("HELLO \u263A \u2588")) << run.term.Text();
  run.Send("b");
  ASSERT_TRUE(run.WaitExit());
  // Ctrl+Z itself reached no program.
  EXPECT_EQ(run.term.Row(0), "Keys 1E61 3062");
}

}  // namespace
