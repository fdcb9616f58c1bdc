// The whole terminal backend on a pseudo-terminal: the screen shows, keys arrive, and the
// terminal comes back as it was on every way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/hangup.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/video.h"
#include "tests/platform/terminal_pty.h"

namespace {

using termtest::PtyRun;

std::string Home(const char* name) {
  return testing::TempDir() + "/terminal-pty-" + std::to_string(::getpid()) + "-" + name;
}

void Put(int row, int col, const char* text, uint8_t attr) {
  uint8_t* page = pc::video::Page();
  for (int i = 0; text[i]; ++i) {
    page[2 * (row * 80 + col + i)] = uint8_t(text[i]);
    page[2 * (row * 80 + col + i) + 1] = attr;
  }
}

// Shows a greeting, reads two keys and says which they were in its last words.
int GreetAndReadTwoKeys() {
  Put(2, 5, "HELLO \x01 \xDB", 0x1E);
  int first = pc::kbd::ReadKey();
  int second = pc::kbd::ReadKey();
  char words[80];
  std::snprintf(words, sizeof words, "Goodbye.\r\nKeys %04X %04X\r\n", first, second);
  pc::SetLastWords(words);
  return 7;
}

bool ShowsGreeting(PtyRun& run) {
  return run.ShowsText("HELLO \u263A \u2588");
}

TEST(TerminalPty, ShowsTheScreenTakesKeysAndGivesTheTerminalBack) {
  PtyRun run;
  ASSERT_TRUE(run.Start(GreetAndReadTwoKeys, Home("keys")));
  ASSERT_TRUE(ShowsGreeting(run)) << run.term.Text();
  EXPECT_TRUE(run.term.altscreen);
  VTermScreenCell h = run.term.Cell(2, 5);
  ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&h.fg) && VTERM_COLOR_IS_INDEXED(&h.bg));
  EXPECT_EQ(h.fg.indexed.idx, 11);  // PC yellow is bright brown: ANSI bright yellow
  EXPECT_EQ(h.bg.indexed.idx, 4);   // PC blue
  // Enter, then Ctrl+Enter as a terminal without extended keys sends it: a plain LF.
  run.Send("\r");
  run.Send("\n");
  ASSERT_TRUE(run.WaitExit()) << run.term.Text();
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 7);
  EXPECT_FALSE(run.term.altscreen);
  EXPECT_EQ(run.term.Row(0), "Goodbye.");
  EXPECT_EQ(run.term.Row(1), "Keys 1C0D 1C0A");
  EXPECT_TRUE(run.SettingsRestored());
  // The keyboard protocols were switched on, and off again at the end.
  size_t on = run.log.find("\x1b[?2004h\x1b[>4;1m\x1b[>1u");
  size_t off = run.log.find("\x1b[<u\x1b[>4;0m\x1b[?2004l");
  EXPECT_NE(on, std::string::npos);
  EXPECT_NE(off, std::string::npos);
  EXPECT_LT(on, off);
}

TEST(TerminalPty, TooSmallATerminalIsToldSoUntilItGrows) {
  PtyRun run(20, 60);
  ASSERT_TRUE(run.Start(GreetAndReadTwoKeys, Home("small")));
  ASSERT_TRUE(run.ShowsText("at least 80 x 24")) << run.term.Text();
  EXPECT_TRUE(run.ShowsText("60 x 20"));
  // Typed at the notice, not at the program's screen: these keys answer nothing.
  run.Send("xy");
  ASSERT_TRUE(run.ReadUntil([&] { return run.Queued() == 2; }));
  run.Resize(23, 80);
  ASSERT_TRUE(run.ShowsText("80 x 23")) << run.term.Text();
  run.Resize(25, 80);
  ASSERT_TRUE(ShowsGreeting(run)) << run.term.Text();
  EXPECT_EQ(run.term.Text().find("at least"), std::string::npos);
  // Made smaller while the program waits for a key, and large again.
  run.Resize(25, 70);
  ASSERT_TRUE(run.ShowsText("70 x 25")) << run.term.Text();
  run.Resize(30, 100);
  ASSERT_TRUE(ShowsGreeting(run)) << run.term.Text();
  run.Send("ab");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.term.Row(1), "Keys 1E61 3062");
}

TEST(TerminalPty, StrayInputIsDrainedBeforeTheTerminalIsHandedBack) {
  // The program shows the screen, then is busy without reading keys until told it may end.
  int busy[2];
  ASSERT_EQ(::pipe(busy), 0);
  PtyRun run;
  ASSERT_TRUE(run.Start(
      [&busy] {
        Put(2, 5, "HELLO \x01 \xDB", 0x1E);
        pc::CurrentBackend().Present();
        char done;
        (void)!::read(busy[0], &done, 1);
        return 0;
      },
      Home("stray")));
  ::close(busy[0]);
  // The terminal's own end, to see what input is still queued for whoever reads next.
  int tty = ::open(::ptsname(run.master), O_RDWR | O_NOCTTY);
  ASSERT_GE(tty, 0);
  ASSERT_TRUE(ShowsGreeting(run));
  const std::string typed = "typed ahead";
  run.Send(typed);
  ASSERT_TRUE(run.ReadUntil([&] {
    int queued = 0;
    return ::ioctl(tty, FIONREAD, &queued) == 0 && queued == int(typed.size());
  })) << "the typing reaches the terminal";
  (void)!::write(busy[1], "x", 1);
  ::close(busy[1]);
  ASSERT_TRUE(run.WaitExit());
  int queued = -1;
  ::ioctl(tty, FIONREAD, &queued);
  ::close(tty);
  EXPECT_EQ(queued, 0);
}

// Every signal that ends the program by default, the real-time ones too.
TEST(TerminalPty, FatalSignalsGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                  SIGTRAP, SIGSYS, SIGVTALRM, SIGPROF, SIGRTMIN + 1}) {
    SCOPED_TRACE(strsignal(sig));
    PtyRun run;
    ASSERT_TRUE(run.Start(GreetAndReadTwoKeys, Home("signal")));
    ASSERT_TRUE(ShowsGreeting(run));
    ::kill(run.program, sig);
    ASSERT_TRUE(run.WaitExit());
    // The sanitizers' own handler reports a segmentation fault and exits; others are fatal.
    if (sig != SIGSEGV) {
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == sig);
    }
    EXPECT_FALSE(run.term.altscreen);
    EXPECT_TRUE(run.SettingsRestored());
    EXPECT_NE(run.log.rfind("\x1b[?1049l"), std::string::npos);
  }
}

TEST(TerminalPty, SuspendGivesTheTerminalBackAndResumeRepaints) {
  PtyRun run;
  ASSERT_TRUE(run.Start(GreetAndReadTwoKeys, Home("suspend")));
  ASSERT_TRUE(ShowsGreeting(run));
  ::kill(run.program, SIGTSTP);
  ASSERT_TRUE(run.ReadUntil([&] { return run.State() == 'T'; }));
  run.Drain();
  EXPECT_FALSE(run.term.altscreen);
  EXPECT_TRUE(run.SettingsRestored());
  EXPECT_EQ(run.term.Text().find("HELLO"), std::string::npos);
  // The shell gets no mouse reports while the program is stopped.
  const std::string mouse_on = "\x1b[?1000h\x1b[?1006h", mouse_off = "\x1b[?1006l\x1b[?1000l";
  EXPECT_GT(run.log.rfind(mouse_off), run.log.rfind(mouse_on));
  ::kill(run.program, SIGCONT);
  ASSERT_TRUE(run.ReadUntil([&] { return run.term.altscreen; }));
  EXPECT_GT(run.log.rfind(mouse_on), run.log.rfind(mouse_off));
  ASSERT_TRUE(ShowsGreeting(run)) << run.term.Text();
  run.Send("xy");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.term.Row(1), "Keys 2D78 1579");
}

std::string g_go_file;  // the test makes it when the keys typed ahead have all arrived

// Busy while keys are typed ahead, then flushes the keyboard, asks, and says which key answered.
int FlushesBeforeAsking() {
  Put(2, 5, "Busy", 0x07);
  pc::CurrentBackend().Present();
  while (!std::filesystem::exists(g_go_file)) {
    timespec tick{0, 10000000};
    ::nanosleep(&tick, nullptr);
  }
  pc::kbd::Flush();
  Put(3, 5, "Go on?", 0x07);
  char words[32];
  std::snprintf(words, sizeof words, "Key %04X\r\n", pc::kbd::ReadKey());
  pc::SetLastWords(words);
  return 0;
}

// More keys than the type-ahead buffer holds, and an Esc that may still start a sequence.
TEST(TerminalPty, AFlushDropsEveryKeyTypedBeforeIt) {
  g_go_file = Home("flush") + "/go";
  std::filesystem::remove(g_go_file);
  PtyRun run;
  ASSERT_TRUE(run.Start(FlushesBeforeAsking, Home("flush")));
  ASSERT_TRUE(run.ShowsText("Busy")) << run.term.Text();
  std::string typed = "yes, yes and yes again\x1b";
  run.Send(typed);
  ASSERT_TRUE(run.ReadUntil([&] { return run.Queued() == int(typed.size()); }));
  std::ofstream(g_go_file) << "";
  ASSERT_TRUE(run.ShowsText("Go on?")) << run.term.Text();
  run.Send("n");
  ASSERT_TRUE(run.WaitExit());
  EXPECT_EQ(run.term.Row(0), "Key 316E");
}

// Reads keys until Esc and says what was typed in its last words.
int ReadUntilEsc() {
  Put(0, 0, "Type away", 0x07);
  std::string typed;
  for (uint16_t key; (key = pc::kbd::ReadKey()) != 0x011B;) typed += char(key & 0xFF);
  pc::SetLastWords("Typed " + typed + "\r\n");
  return 0;
}

TEST(TerminalPty, APasteLongerThanTheTypeAheadBufferLosesNothing) {
  PtyRun run;
  ASSERT_TRUE(run.Start(ReadUntilEsc, Home("paste")));
  ASSERT_TRUE(run.ShowsText("Type away")) << run.term.Text();
  std::string text = "The quick brown fox jumps over the lazy dog, twice over.";
  run.Send("\x1b[200~" + text + "\x1b[201~\x1b");
  ASSERT_TRUE(run.WaitExit()) << run.term.Text();
  EXPECT_EQ(run.term.Row(0), "Typed " + text);
}

// What the program's hangup hook does, and where it writes.
pc::HangupHook g_hook;
std::string g_hook_file;

std::string Contents(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes what it holds and leaves words for the restored terminal.
void Saves() {
  std::ofstream(g_hook_file, std::ios::app) << "saved\n";
  pc::SetLastWords("Saved.\r\n");
}
// The same, when writing takes a while.
void SavesSlowly() {
  timespec slow{0, 300000000};
  while (::nanosleep(&slow, &slow) != 0 && errno == EINTR) {
  }
  Saves();
}
// Never finishes.
void Hangs() {
  std::ofstream(g_hook_file, std::ios::app) << "hooked\n";
  for (;;) ::pause();
}

// The three ways a program waits: for a key, polling, for ticks.
int WaitsForKeys() {
  pc::SetHangupHook(g_hook);
  Put(2, 5, "HELLO \x01 \xDB", 0x1E);
  for (;;) pc::kbd::ReadKey();
}
int PollsForKeys() {
  pc::SetHangupHook(g_hook);
  Put(2, 5, "HELLO \x01 \xDB", 0x1E);
  for (;;) {
    if (pc::kbd::PeekKey() >= 0) pc::kbd::ReadKey();
    pc::kbd::IdleUntilEvent(1);
  }
}
int WaitsForTicks() {
  pc::SetHangupHook(g_hook);
  Put(2, 5, "HELLO \x01 \xDB", 0x1E);
  pc::CurrentBackend().Present();
  for (;;) pc::CurrentBackend().Wait(pc::clock::Serial() + 1, false);
}

bool Gone(pid_t pid) {
  std::vector<std::string> stat = termtest::StatFields(pid);
  return stat.empty() || stat[0] == "Z";
}

// Every signal that ends the program from outside: a hangup, kill with any signal but a fault's,
// the real-time ones too.
TEST(TerminalPty, EveryRequestToEndRunsTheHookAtTheNextWaitAndEndsNormally) {
  struct Case {
    std::string what;
    int sig;
    int (*main)();
    int rows, cols;
  };
  std::vector<Case> cases = {
      {"hangup at a key wait", SIGHUP, WaitsForKeys, 25, 80},
      {"terminate while polling", SIGTERM, PollsForKeys, 25, 80},
      {"terminate while waiting for ticks", SIGTERM, WaitsForTicks, 25, 80},
      {"hangup while the terminal is too small", SIGHUP, WaitsForKeys, 20, 60},
  };
  for (int sig : {SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT, SIGXCPU,
                  SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX})
    cases.push_back({strsignal(sig), sig, WaitsForKeys, 25, 80});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_hook = Saves;
    g_hook_file = Home("hangup") + "/saved";
    std::filesystem::remove(g_hook_file);
    PtyRun run(c.rows, c.cols);
    ASSERT_TRUE(run.Start(c.main, Home("hangup")));
    ASSERT_TRUE(c.cols < 80 ? run.ShowsText("at least 80 x 24") : ShowsGreeting(run));
    ::kill(run.program, c.sig);
    ASSERT_TRUE(run.WaitExit());
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 128 + c.sig) << run.status;
    EXPECT_EQ(Contents(g_hook_file), "saved\n");
    EXPECT_FALSE(run.term.altscreen);
    EXPECT_TRUE(run.SettingsRestored());
    EXPECT_EQ(run.term.Row(0), "Saved.");
  }
}

TEST(TerminalPty, WhileTheHookRunsOnlyAnotherRequestToEndEndsTheProgram) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    g_hook = Hangs;
    g_hook_file = Home("hangs") + "/hooked";
    std::filesystem::remove(g_hook_file);
    PtyRun run;
    ASSERT_TRUE(run.Start(WaitsForKeys, Home("hangs")));
    ASSERT_TRUE(ShowsGreeting(run));
    ::kill(run.program, SIGHUP);
    ASSERT_TRUE(run.ReadUntil([&] { return Contents(g_hook_file) == "hooked\n"; }));
    // The same hangup once more, as the kernel sends it when the shell has gone, and a pipe
    // that broke under the hook's writes.
    ::kill(run.program, SIGHUP);
    ::kill(run.program, SIGPIPE);
    timespec moment{0, 200000000};
    ::nanosleep(&moment, nullptr);
    EXPECT_EQ(run.State(), 'S');
    ::kill(run.program, sig);
    ASSERT_TRUE(run.WaitExit());
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == sig) << run.status;
    EXPECT_FALSE(run.term.altscreen);
    EXPECT_TRUE(run.SettingsRestored());
  }
}

// Closing the window: the terminal hangs up under the program, the shell dies of it, and the
// program is told again when it has gone.
TEST(TerminalPty, ClosingTheTerminalRunsTheHookToItsEnd) {
  g_hook = SavesSlowly;
  g_hook_file = Home("closed") + "/saved";
  std::filesystem::remove(g_hook_file);
  PtyRun run;
  ASSERT_TRUE(run.Start(WaitsForKeys, Home("closed")));
  ASSERT_TRUE(ShowsGreeting(run));
  ::close(run.master);
  run.master = -1;
  ASSERT_EQ(::waitpid(run.shell, &run.status, 0), run.shell);
  // The program is no child of this test: it is watched until it is gone.
  for (int i = 0; i < 500 && !Gone(run.program); ++i) {
    timespec tick{0, 10000000};
    ::nanosleep(&tick, nullptr);
  }
  EXPECT_TRUE(Gone(run.program));
  EXPECT_EQ(Contents(g_hook_file), "saved\n");
}

}  // namespace
