// The help viewer that F1 opens: the pages of a topic and how they are turned, what it puts
// back when it closes, help files that break their rules, and the shipped help file as the
// program shows it.
#include "qvt/ui/helphdlr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/keydecode.h"
#include "platform/video.h"
#include "qvt/app/startup.h"
#include "qvt/labels/filecmds.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/screen.h"
#include "screen_reader.h"

namespace {

namespace keys = pc::keys;
using pc::kbd::KeyEvent;
using qvttest::ScreenAttr;
using qvttest::ScreenText;

// A key no keyboard sends: the test's hook takes it out of the stream and keeps the screen
// as it is at that moment, while the program waits for the next key.
constexpr KeyEvent kProbe{0xFFFF, 0};
const std::string kCrLf = "\r\n";
const std::string kBar(15, '\xCD');

std::string Screen() {
  return std::string(reinterpret_cast<const char*>(pc::video::Page()), pc::video::kPageBytes);
}

// A help file written page by page, and the page lists of its topics as the language file's
// help index holds them.
struct HelpFile {
  std::string bytes;
  std::vector<std::pair<std::string, std::string>> topics;

  static std::string Six(size_t n) {
    std::string digits = std::to_string(n);
    return std::string(6 - digits.size(), '0') + digits;
  }
  // A topic of pages named title 1, title 2, ...: each a header and 14 lines "title p.k".
  HelpFile& Topic(const std::string& key, const std::string& title, int pages) {
    std::string list;
    for (int p = 1; p <= pages; ++p) {
      list += Six(bytes.size() + 1);
      const std::string name = title + " " + std::to_string(p);
      bytes += ".@" + key + name + kCrLf;
      for (int k = 1; k <= 14; ++k) bytes += name + "." + std::to_string(k) + kCrLf;
    }
    topics.emplace_back(key, list + "000000");
    return *this;
  }
};

class HelpViewer : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    script = &pc::UseHeadless();
    qvt::AttrMark = 0x70;
    qvt::AttrFrame = 0x1E;
    qvt::MsgFore = 15;
    qvt::MsgBack = 4;
    qvt::CursorScan = 7;
    qvt::HelpCaptions = {"\xB5 QVT Help \xC6", "<Prev><Next>"};
    qvt::HelpFileName = "C:\\QVT\\QVT44.HLP";
    for (int n : {6, 11, 21, 22, 24, 25, 26, 27, 28, 49})
      qvt::MsgText[size_t(n)] = "Message " + std::to_string(n) + std::string(38, ' ');
    qvt::MsgText[0] = std::string(48, ' ');
    // A screen of its own under the window: every cell differs from its neighbours.
    uint8_t* page = pc::video::Page();
    for (int i = 0; i < 80 * 25; ++i) {
      page[2 * i] = uint8_t(33 + i % 90);
      page[2 * i + 1] = uint8_t(i * 7 % 256);
    }
    qvt::KEYTRAPS();
    pc::kbd::KeyHook traps = pc::kbd::SetKeyHook({});
    pc::kbd::SetKeyHook([this, traps](const KeyEvent& key) {
      if (key != kProbe) return traps(key);
      seen.push_back(Screen());
      cursors.push_back(pc::video::GetCursor());
      return true;
    });
  }
  void TearDown() override {
    pc::kbd::SetKeyHook({});
    ProgramTest::TearDown();
  }

  void Install(const HelpFile& help) {
    WriteFile("QVT/QVT44.HLP", help.bytes);
    for (size_t h = 0; h < help.topics.size(); ++h)
      qvt::HelpIndex[h + 1] = {help.topics[h].first, help.topics[h].second};
  }
  // A key, then a look at the screen once the program has dealt with it.
  void Press(KeyEvent key) { script->Pause(1).Key(key).Pause(1).Key(kProbe); }
  // F1 on a screen that waits in GETKEY, the keys, then Esc to close and "x" for the screen.
  // A look after F1, after each key and after Esc.
  void Help(const std::vector<KeyEvent>& inside, int16_t show_cursor = 0) {
    seen.clear();
    cursors.clear();
    Press(keys::F(1));
    for (const KeyEvent& key : inside) Press(key);
    Press(keys::kEsc);
    script->Pause(1).Key({0x2D78});
    qvt::GETKEY(show_cursor);
    EXPECT_EQ(qvt::KeyText, "x");
  }

  // What the window showed in a look: the title on its top border, the first and the last
  // text line, and the markers on its bottom border.
  static std::string Title(const std::string& screen) { return Cells(screen, 4, 39, 12); }
  static std::string Line(const std::string& screen, int k) { return Cells(screen, 5 + k, 9, 62); }
  static std::string Markers(const std::string& screen) { return Cells(screen, 21, 50, 15); }
  static std::string Message(const std::string& screen) { return Cells(screen, 3, 30, 10); }
  static std::string Cells(const std::string& screen, int row, int col, int length) {
    std::string out;
    for (int c = col; c < col + length; ++c) out += screen[size_t(((row - 1) * 80 + c - 1) * 2)];
    return out;
  }
  static std::string Padded(std::string text) {
    text.resize(62, ' ');
    return text;
  }
  static std::string Marked(const std::string& prev, const std::string& next) {
    return (prev.empty() ? std::string(6, '\xCD') : prev) + "\xCD\xCD\xCD" +
           (next.empty() ? std::string(6, '\xCD') : next);
  }

  pc::Headless* script = nullptr;
  std::vector<std::string> seen;
  std::vector<pc::video::Cursor> cursors;
};

TEST_F(HelpViewer, OnePageTopic) {
  Install(HelpFile().Topic("111", "Menu", 1));
  qvt::HelpContext = 111;
  Help({keys::kPgDn, keys::kPgUp});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(Cells(seen[0], 4, 11, 12), "\xB5 QVT Help \xC6");
  EXPECT_EQ(Title(seen[0]), "\xB5Menu 1\xC6\xCD\xCD\xCD\xCD");
  EXPECT_EQ(Line(seen[0], 1), Padded("Menu 1.1"));
  EXPECT_EQ(Line(seen[0], 14), Padded("Menu 1.14"));
  EXPECT_EQ(Message(seen[0]), "Message 22");
  EXPECT_EQ(Markers(seen[0]), kBar) << "no page markers";
  for (size_t i : {1, 2}) {
    EXPECT_EQ(Message(seen[i]), "Message 6 ") << "look " << i;
    EXPECT_EQ(Line(seen[i], 1), Padded("Menu 1.1"));
    EXPECT_EQ(Markers(seen[i]), kBar);
  }
  // The window in its colours: the frame, the fill and the text.
  EXPECT_EQ(uint8_t(seen[0][(3 * 80 + 6) * 2]), 0xC9);
  EXPECT_EQ(uint8_t(seen[0][(3 * 80 + 6) * 2 + 1]), 0x1E);
  EXPECT_EQ(uint8_t(seen[0][(20 * 80 + 71) * 2]), 0xBC);
  EXPECT_EQ(uint8_t(seen[0][(5 * 80 + 8) * 2 + 1]), 0x70);
}

TEST_F(HelpViewer, ThreePageTopicTurnsWithPgDnPgUpHomeAndEnd) {
  Install(HelpFile().Topic("111", "Menu", 1).Topic("304", "Find", 3));
  qvt::HelpContext = 304;
  const KeyEvent kHome = keys::kHome, kEnd = keys::kEnd, kPgDn = keys::kPgDn, kPgUp = keys::kPgUp;
  Help({kPgDn, kPgDn, kPgDn, kPgDn, kHome, kEnd, kPgUp, kPgUp, kPgUp});
  struct Look {
    int page;
    std::string markers, message;
  };
  const Look looks[] = {
      {1, Marked("", "<Next>"), "Message 21"},  // opened
      {2, Marked("<Prev>", "<Next>"), ""},      // PgDn
      {3, Marked("<Prev>", ""), ""},            // PgDn
      {3, Marked("<Prev>", ""), "Message 6 "},  // PgDn: past the last page
      {3, Marked("<Prev>", ""), "Message 6 "},  // PgDn again
      {1, Marked("", "<Next>"), ""},            // Home
      {3, Marked("<Prev>", ""), ""},            // End
      {2, Marked("<Prev>", "<Next>"), ""},      // PgUp
      {1, Marked("", "<Next>"), ""},            // PgUp
      {1, Marked("", "<Next>"), "Message 6 "},  // PgUp: before the first page
  };
  ASSERT_EQ(seen.size(), std::size(looks) + 1);
  for (size_t i = 0; i < std::size(looks); ++i) {
    const std::string page = "Find " + std::to_string(looks[i].page);
    EXPECT_EQ(Line(seen[i], 1), Padded(page + ".1")) << "look " << i;
    EXPECT_EQ(Line(seen[i], 14), Padded(page + ".14")) << "look " << i;
    EXPECT_EQ(Markers(seen[i]), looks[i].markers) << "look " << i;
    if (!looks[i].message.empty()) {
      EXPECT_EQ(Message(seen[i]), looks[i].message) << "look " << i;
    }
    // Later pages keep the title of the first page shown.
    EXPECT_EQ(Title(seen[i]),
              "\xB5"
              "Find 1\xC6\xCD\xCD\xCD\xCD")
        << "look " << i;
  }
}

// A click on a page marker turns the page as its key does; a marker not shown, the bar between
// them and the text take no click. The wheel turns pages as PgUp and PgDn do.
TEST_F(HelpViewer, ClicksOnThePageMarkersAndTheWheelTurnPages) {
  Install(HelpFile().Topic("111", "Menu", 1).Topic("304", "Find", 3));
  qvt::HelpContext = 304;
  auto click = [](int row, int col) {
    return KeyEvent{pc::kbd::kClickWord, 0, uint8_t(row), uint8_t(col)};
  };
  auto wheel = [](const char* report) {
    pc::KeyDecoder d;
    d.mouse = true;
    std::vector<KeyEvent> out;
    d.Feed(report, out);
    EXPECT_EQ(out.size(), 1u) << report + 1;
    return out.empty() ? kProbe : out[0];
  };
  Help({click(21, 59), click(21, 64), click(21, 59), click(21, 50), click(21, 57), click(10, 20),
        click(21, 56), wheel("\x1b[<65;30;10M"), wheel("\x1b[<64;1;1M")});
  const struct {
    int page;
    std::string markers;
  } looks[] = {
      {1, Marked("", "<Next>")},        // opened
      {2, Marked("<Prev>", "<Next>")},  // on <Next>
      {3, Marked("<Prev>", "")},        // on its last cell
      {3, Marked("<Prev>", "")},        // where <Next> is not shown
      {2, Marked("<Prev>", "<Next>")},  // on <Prev>
      {2, Marked("<Prev>", "<Next>")},  // on the bar between
      {2, Marked("<Prev>", "<Next>")},  // on the text
      {2, Marked("<Prev>", "<Next>")},  // just past <Prev>
      {3, Marked("<Prev>", "")},        // wheel down
      {2, Marked("<Prev>", "<Next>")},  // wheel up
  };
  ASSERT_EQ(seen.size(), std::size(looks) + 1);
  for (size_t i = 0; i < std::size(looks); ++i) {
    EXPECT_EQ(Line(seen[i], 1), Padded("Find " + std::to_string(looks[i].page) + ".1"))
        << "look " << i;
    EXPECT_EQ(Markers(seen[i]), looks[i].markers) << "look " << i;
  }
  // No click was a key the viewer refused.
  for (size_t i : {3, 5, 6, 7}) EXPECT_NE(Message(seen[i]), "Message 6 ") << "look " << i;
}

TEST_F(HelpViewer, ReopensThePageLastShownOfTheSameTopic) {
  Install(HelpFile().Topic("111", "Menu", 2).Topic("120", "Block", 3));
  qvt::HelpContext = 120;
  Help({keys::kPgDn});
  EXPECT_EQ(Line(seen[1], 1), Padded("Block 2.1"));
  // Closed on page 2: F1 on the same screen opens page 2 again, with its own title now. Only
  // the last three digits of the context count.
  qvt::HelpContext = 1120;
  Help({});
  EXPECT_EQ(Line(seen[0], 1), Padded("Block 2.1"));
  EXPECT_EQ(Title(seen[0]),
            "\xB5"
            "Block 2\xC6\xCD\xCD\xCD");
  EXPECT_EQ(Markers(seen[0]), Marked("<Prev>", "<Next>"));
  // Another screen's topic opens on its first page, and coming back starts afresh.
  qvt::HelpContext = 111;
  Help({});
  EXPECT_EQ(Line(seen[0], 1), Padded("Menu 1.1"));
  qvt::HelpContext = 120;
  Help({});
  EXPECT_EQ(Line(seen[0], 1), Padded("Block 1.1"));
}

TEST_F(HelpViewer, WithoutATopicOrAHelpFileItOnlySaysSo) {
  struct Case {
    const char* what;
    int16_t context;
    bool file;
    std::string message;
  };
  const Case cases[] = {
      {"a context without a topic", 119, true, "Message 28"},
      {"a topic whose list names no page", 500, true, "Message 28"},
      {"no help file", 111, false, "Message 49"},
  };
  HelpFile help = HelpFile().Topic("111", "Menu", 1);
  help.topics.emplace_back("500", "000000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(help);
    if (!c.file) std::filesystem::remove(Host("QVT/QVT44.HLP"));
    qvt::HelpContext = c.context;
    const std::string before = Screen();
    seen.clear();
    Press(keys::F(1));
    script->Pause(1).Key({0x2D78});
    int16_t no_cursor = 0;
    qvt::GETKEY(no_cursor);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(Message(seen[0]), c.message);
    // Nothing but the message line changed: no window was opened.
    const size_t message_line = (2 * 80 + 29) * 2, below = 3 * 80 * 2;
    EXPECT_EQ(seen[0].substr(0, message_line), before.substr(0, message_line));
    EXPECT_EQ(seen[0].substr(below), before.substr(below));
    EXPECT_EQ(qvt::FileMode(qvt::kSlotHelp), 0);
  }
}

TEST_F(HelpViewer, ClosingPutsBackTheScreenTheCursorAndAPendingMessage) {
  Install(HelpFile().Topic("111", "Menu", 2));
  qvt::HelpContext = 111;
  struct Case {
    const char* what;
    uint8_t start;        // the cursor's shape before the wait; 27h hides it
    int16_t show_cursor;  // GETKEY's own: it shows the cursor with the program's shape
    uint8_t start_after;
  };
  const Case cases[] = {
      {"hidden", 0x27, 0, 0x27},
      {"shown by the wait", 0x27, 1, 6},
      {"a block cursor", 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvt::CurRow = 12;
    qvt::CurCol = 40;
    pc::video::SetCursorPosition(11, 39);
    qvt::SetCursorShape(c.start, 7);
    // A message posted before the wait is shown when the wait ends, help or no help.
    qvt::MsgNum = 11;
    const std::string before = Screen();
    Help({keys::kPgDn}, c.show_cursor);
    ASSERT_EQ(seen.size(), 3u);
    const size_t below_message_line = 3 * 80 * 2;
    EXPECT_EQ(seen[2].substr(below_message_line), before.substr(below_message_line));
    EXPECT_EQ(cursors[0].start, 0x27) << "hidden while the window is open";
    EXPECT_EQ(cursors[2].row, 11);
    EXPECT_EQ(cursors[2].col, 39);
    EXPECT_EQ(cursors[2].start, c.start_after);
    EXPECT_EQ(cursors[2].end, 7);
    EXPECT_EQ(Message(Screen()), "Message 11");
    EXPECT_EQ(qvt::HelpActive, 0);
    EXPECT_EQ(qvt::FileMode(qvt::kSlotHelp), 0) << "the help file is closed";
  }
}

TEST_F(HelpViewer, TheWaitGoesOnAsItWasAfterTheViewer) {
  Install(HelpFile().Topic("111", "Menu", 1));
  qvt::HelpContext = 111;
  // A Ctrl+Enter inside the viewer was the viewer's key, and the time spent in it counts as
  // activity: after closing, the screen neither sees Ctrl+Enter nor gets a tip over the
  // message it has pending.
  qvt::MsgNum = 11;
  seen.clear();
  script->Key(keys::F(1)).Pause(1).Key(keys::kCtrlEnter).Pause(400).Key(keys::kEsc);
  script->Pause(300).Key({0x2D78});
  int16_t no_cursor = 0;
  qvt::GETKEY(no_cursor);
  EXPECT_EQ(qvt::KeyText, "x");
  EXPECT_EQ(qvt::CtrlEnterHit, 0);
  EXPECT_EQ(Message(Screen()), "Message 11");
  // Inside the viewer F1 is an ordinary key of the viewer.
  Help({keys::F(1)});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(Line(seen[1], 1), Padded("Menu 1.1"));
}

TEST_F(HelpViewer, AHelpFileThatBreaksItsRulesShowsWhatItHas) {
  // Each case: the help file and its index; the first two lines, the last line and the title
  // the page shows.
  const std::string header = ".@111Rules" + kCrLf;
  std::string full;
  for (int k = 1; k <= 14; ++k) full += "Line " + std::to_string(k) + kCrLf;
  struct Case {
    const char* what;
    std::string bytes, list;
    std::string first, second, last, title;
  };
  const std::string long_line = std::string(62, 'a') + "TOO LONG";
  const Case cases[] = {
      {"a short page at the end of the file", header + "Line 1" + kCrLf + "Line 2", "000001000000",
       "Line 1", "Line 2", "", "\xB5Rules\xC6"},
      {"a line longer than 62 characters", header + long_line + kCrLf + full, "000001000000",
       std::string(62, 'a'), "Line 1", "Line 13", "\xB5Rules\xC6"},
      {"a title longer than the bar", ".@111" + std::string(40, 'T') + kCrLf + full, "000001000000",
       "Line 1", "Line 2", "Line 14", "\xB5" + std::string(31, 'T') + "\xC6"},
      {"a position past the end of the file", header + full, "009000000000", "", "", "",
       "\xCD\xCD"},
      {"a position in the middle of a line", header + full, "000016000000", "Line 2", "Line 3", "",
       "\xB5\xC6"},
      {"a file with LF line ends and no final one",
       ".@111Rules\nLine 1\nLine 2\nLine 3\nLine 4\nLine 5\nLine 6\nLine 7\nLine 8\nLine 9\n"
       "Line 10\nLine 11\nLine 12\nLine 13\nLine 14",
       "000001000000", "Line 1", "Line 2", "Line 14", "\xB5Rules\xC6"},
      {"a list without its end group", header + full, "000001", "Line 1", "Line 2", "Line 14",
       "\xB5Rules\xC6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvt::ResetHelp();
    WriteFile("QVT/QVT44.HLP", c.bytes);
    qvt::HelpIndex[1] = {"111", c.list};
    qvt::HelpContext = 111;
    Help({keys::kPgDn, keys::kEnd});
    ASSERT_EQ(seen.size(), 4u);
    const std::string& page = seen[0];
    EXPECT_EQ(Line(page, 1), Padded(c.first));
    EXPECT_EQ(Line(page, 2), Padded(c.second));
    EXPECT_EQ(Line(page, 14), Padded(c.last));
    EXPECT_EQ(Cells(page, 4, 39, c.title.size()), c.title);
    // The frame stays closed whatever the file holds.
    for (int row = 5; row <= 20; ++row) {
      EXPECT_EQ(uint8_t(page[size_t(((row - 1) * 80 + 6) * 2)]), 0xBA) << "row " << row;
      EXPECT_EQ(uint8_t(page[size_t(((row - 1) * 80 + 71) * 2)]), 0xBA) << "row " << row;
    }
    EXPECT_EQ(Cells(page, 4, 72, 1), "\xBB");
    EXPECT_TRUE(errors.empty()) << "error " << errors.front();
  }
}

// The shipped help file in the shipped program: every page of every topic in the window,
// and F1 in the file list of the Open screen.
class ShippedHelp : public HelpViewer {
 protected:
  void SetUp() override {
    HelpViewer::SetUp();
    for (const char* name : {"QVT.CFG", "QVT44.DIC", "QVT44.HLP"}) {
      WriteFile(std::string("QVT/") + name, qvttest::ReadShipped(name));
      ASSERT_FALSE(ReadFile(std::string("QVT/") + name).empty()) << name << " is built in data/";
    }
    qvt::StartUp();
    qvt::ResetField(26);  // the shipped configuration names a file this machine lacks
  }
};

TEST_F(ShippedHelp, EveryPageOfEveryTopicFitsTheWindow) {
  const std::string help = qvttest::ReadShipped("QVT44.HLP");
  for (int h = 1; h < qvt::kHelpTopics; ++h) {
    const auto& [key, list] = qvt::HelpIndex[size_t(h)];
    SCOPED_TRACE("topic " + key);
    const int pages = int(list.size() / 6) - 1;
    ASSERT_GE(pages, 1);
    qvt::HelpContext = int16_t(std::stoi(key));
    Help(std::vector<KeyEvent>(size_t(pages - 1), keys::kPgDn));
    ASSERT_EQ(seen.size(), size_t(pages) + 1);
    for (int p = 0; p < pages; ++p) {
      // The page on the screen is the page of the file at its listed position.
      size_t at = size_t(std::stoi(list.substr(size_t(6 * p), 6)) - 1);
      ASSERT_EQ(help.compare(at, 2, ".@"), 0) << "page " << p + 1;
      at = help.find(kCrLf, at) + 2;
      for (int k = 1; k <= 14; ++k) {
        const size_t end = help.find(kCrLf, at);
        EXPECT_EQ(Line(seen[size_t(p)], k), Padded(help.substr(at, end - at)))
            << "page " << p + 1 << " line " << k;
        at = end + 2;
      }
    }
    // The title stands inside the frame.
    const std::string& first = seen[0];
    const size_t title_end = Cells(first, 4, 39, 34).find('\xC6');
    EXPECT_NE(title_end, std::string::npos);
    EXPECT_LE(39 + title_end, 71u);
  }
  EXPECT_TRUE(errors.empty()) << "error " << errors.front();
}

TEST_F(ShippedHelp, F1InTheFileListOfTheOpenScreen) {
  for (const char* name : {"A", "B"}) WriteFile(std::string("QVT/") + name + ".LBL", ".LAB114\r\n");
  // Enter on the empty name lists the files; F1 in the list opens the screen's help; after
  // Esc the list is back, and Esc there goes back to the name, Esc again ends the command.
  seen.clear();
  script->Key(keys::kEnter);
  Press(keys::F(1));
  script->Pause(1).Key(keys::kEsc);
  script->Pause(1).Key(kProbe);
  script->Pause(1).Key(keys::kEsc).Pause(1).Key(keys::kEsc);
  qvt::SelectLabelFile();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(Cells(seen[0], 4, 39, 22), "\xB5Opening a label file\xC6");
  EXPECT_EQ(Cells(seen[1], 9, 62, 5), "A.LBL");
  EXPECT_EQ(Cells(seen[1], 10, 62, 5), "B.LBL");
  EXPECT_EQ(Cells(seen[1], 4, 39, 22), std::string(22, ' ')) << "the window is gone";
}

}  // namespace
