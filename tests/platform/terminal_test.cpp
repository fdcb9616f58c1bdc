// The frame renderer through a real terminal emulator: what reaches the screen is what video
// memory holds, in the right glyphs and colours, and only what changed is sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_render.h"
#include "tests/platform/terminal_vterm.h"

namespace {

using pc::term::RenderFrame;
using pc::term::Shown;
using pc::term::Style;
using pc::video::Cursor;
using Page = std::array<uint8_t, pc::video::kPageBytes>;
using termtest::Emulator;

// Terminals that erase in the default colours and repeat nothing, and those that erase in the
// colours set: xterm (which repeats too) and the Linux console.
constexpr Style kSixteen{false, false}, kEight{true, false};
constexpr Style kXterm{false, false, true, true, true}, kLinux{true, true, true, true, false};
constexpr Style kAllStyles[] = {kSixteen, kEight, kXterm, kLinux};

const char* NameOf(const Style& style) {
  if (style.linux_console) return "linux";
  if (style.bce) return "xterm";
  return style.eight_colours ? "8 colours" : "16";
}

// The terminal colour that shows each PC colour: black, blue, green, cyan, red, magenta,
// brown, light grey, then the bright ones.
constexpr int kTerminalColour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// What a cell must look like on a terminal of the style.
struct Look {
  char32_t glyph;
  int fg, bg;
  bool bold, blink;
};

Look Expected(uint8_t ch, uint8_t attr, const Style& style) {
  int fg = attr & 15, bg = attr >> 4;
  if (style.eight_colours)
    return {pc::cp437::ToUnicode(ch), kTerminalColour[fg & 7], kTerminalColour[bg & 7],
            (fg & 8) != 0, (bg & 8) != 0};
  return {pc::cp437::ToUnicode(ch), kTerminalColour[fg], kTerminalColour[bg], false, false};
}

int Index(const VTermColor& c) {
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1;
}

// Every cell of the emulator against the page; the first difference is reported.
void ExpectShows(const Emulator& term, const Page& page, const Style& style) {
  for (int i = 0; i < pc::video::kColumns * pc::video::kRows; ++i) {
    int row = i / 80, col = i % 80;
    VTermScreenCell cell = term.Cell(row, col);
    Look want = Expected(page[2 * i], page[2 * i + 1], style);
    char32_t got = cell.chars[0] == 0 ? U' ' : char32_t(cell.chars[0]);
    bool same = got == want.glyph && cell.width == 1 && Index(cell.fg) == want.fg &&
                Index(cell.bg) == want.bg && bool(cell.attrs.bold) == want.bold &&
                bool(cell.attrs.blink) == want.blink && !cell.attrs.reverse &&
                !cell.attrs.underline;
    ASSERT_TRUE(same) << "cell " << row << "," << col << " char " << int(page[2 * i]) << " attr "
                      << int(page[2 * i + 1]) << ": shows U+" << std::hex << uint32_t(got) << " fg "
                      << std::dec << Index(cell.fg) << " bg " << Index(cell.bg) << " bold "
                      << cell.attrs.bold << " blink " << cell.attrs.blink << "; wanted U+"
                      << std::hex << uint32_t(want.glyph) << " fg " << std::dec << want.fg << " bg "
                      << want.bg;
  }
}

void ExpectCursor(const Emulator& term, const Cursor& cursor) {
  bool visible = cursor.visible() && cursor.row < 25 && cursor.col < 80;
  EXPECT_EQ(term.cursor_visible, visible);
  if (!visible) return;
  EXPECT_EQ(term.Cursor().row, cursor.row);
  EXPECT_EQ(term.Cursor().col, cursor.col);
  EXPECT_EQ(term.cursor_shape, cursor.end - cursor.start < 3 ? VTERM_PROP_CURSORSHAPE_UNDERLINE
                                                             : VTERM_PROP_CURSORSHAPE_BLOCK);
}

// The bytes with their escape sequences taken out: what would print as text.
std::string TextOf(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      text += bytes[i];
      continue;
    }
    if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
    }
  }
  return text;
}

void ExpectNoControlBytes(const std::string& bytes) {
  for (unsigned char c : TextOf(bytes)) ASSERT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << int(c);
}

// A screen as a program draws it: a frame of boxes and text in a few colours.
Page FormPage() {
  Page page{};
  for (int i = 0; i < 2000; ++i) {
    int row = i / 80, col = i % 80;
    page[2 * i] = uint8_t(row == 0 || row == 24 ? 0xCD : "LABEL-FIELD "[col % 12]);
    page[2 * i + 1] = uint8_t(row < 3 ? 0x1F : row < 20 ? 0x70 : 0x4E);
  }
  return page;
}

TEST(TerminalRender, AllGlyphsInAllColoursReadBack) {
  for (const Style& style : kAllStyles) {
    SCOPED_TRACE(NameOf(style));
    Emulator term;
    Shown shown;
    Page page{};
    // 33 frames, one after the other, go through all 65536 pairs of character and attribute.
    for (int start = 0; start < 65536; start += 2000) {
      for (int i = 0; i < 2000; ++i) {
        int pair = (start + i) % 65536;
        page[2 * i] = uint8_t(pair & 255);
        page[2 * i + 1] = uint8_t(pair >> 8);
      }
      std::string bytes = RenderFrame(shown, page.data(), Cursor{}, style);
      ExpectNoControlBytes(bytes);
      term.Feed(bytes);
      ExpectShows(term, page, style);
      if (HasFatalFailure()) return;
    }
  }
}

// The graphic rendition that sets each PC colour as the text (on black) and as the background
// (under black), on a terminal of 16 colours and on one of 8.
TEST(TerminalRender, EachPcColourHasItsRendition) {
  struct Case {
    int colour;
    const char *text16, *back16, *text8, *back8;
  } cases[] = {
      {0, "0;30;40", "0;30;40", "0;30;40", "0;30;40"},
      {1, "0;34;40", "0;30;44", "0;34;40", "0;30;44"},
      {2, "0;32;40", "0;30;42", "0;32;40", "0;30;42"},
      {3, "0;36;40", "0;30;46", "0;36;40", "0;30;46"},
      {4, "0;31;40", "0;30;41", "0;31;40", "0;30;41"},
      {5, "0;35;40", "0;30;45", "0;35;40", "0;30;45"},
      {6, "0;33;40", "0;30;43", "0;33;40", "0;30;43"},
      {7, "0;37;40", "0;30;47", "0;37;40", "0;30;47"},
      {8, "0;90;40", "0;30;100", "0;1;30;40", "0;5;30;40"},
      {9, "0;94;40", "0;30;104", "0;1;34;40", "0;5;30;44"},
      {10, "0;92;40", "0;30;102", "0;1;32;40", "0;5;30;42"},
      {11, "0;96;40", "0;30;106", "0;1;36;40", "0;5;30;46"},
      {12, "0;91;40", "0;30;101", "0;1;31;40", "0;5;30;41"},
      {13, "0;95;40", "0;30;105", "0;1;35;40", "0;5;30;45"},
      {14, "0;93;40", "0;30;103", "0;1;33;40", "0;5;30;43"},
      {15, "0;97;40", "0;30;107", "0;1;37;40", "0;5;30;47"},
  };
  // How the frame that paints a page of x in one attribute on an unknown screen begins: up to
  // its first x.
  auto opening = [](int attr, const Style& style) {
    Page page{};
    for (int i = 0; i < 2000; ++i) {
      page[2 * i] = 'x';
      page[2 * i + 1] = uint8_t(attr);
    }
    Shown shown;
    std::string bytes = RenderFrame(shown, page.data(), Cursor{}, style);
    return bytes.substr(0, bytes.find('x') + 1);
  };
  const std::string clear = "\x1b[0m\x1b[2J\x1b[1H\x1b[";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(opening(c.colour, kSixteen), clear + c.text16 + "mx");
    EXPECT_EQ(opening(c.colour << 4, kSixteen), clear + c.back16 + "mx");
    EXPECT_EQ(opening(c.colour, kEight), clear + c.text8 + "mx");
    EXPECT_EQ(opening(c.colour << 4, kEight), clear + c.back8 + "mx");
  }
}

// A monochrome adapter's attributes as its monitor shows them, and with no colour wanted a
// colour adapter's in shades: no colour is ever sent, only bold, underline, reverse and hidden.
TEST(TerminalRender, WithoutColourTextIsBrightUnderlinedReversedOrHidden) {
  const struct {
    int attr;
    const char *monochrome, *shaded;
  } cases[] = {
      {0x07, "0", "0"},     {0x0F, "0;1", "0;1"}, {0x01, "0;4", "0"},   {0x09, "0;1;4", "0;1"},
      {0x70, "0;7", "0;7"}, {0x00, "0;8", "0;8"}, {0x1F, "0;1", "0;1"}, {0x02, "0", "0"},
      {0x30, "0", "0;7"},   {0x44, "0", "0;8"},   {0x4E, "0;1", "0;1"}, {0x7F, "0;1", "0;1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attr);
    for (Style style : {kSixteen, kEight}) {
      for (bool monochrome : {true, false}) {
        style.monochrome = monochrome;
        style.colourless = !monochrome;
        Page page{};
        for (int i = 0; i < 2000; ++i) page[2 * i] = 'x', page[2 * i + 1] = uint8_t(c.attr);
        Shown shown;
        const std::string bytes = RenderFrame(shown, page.data(), Cursor{}, style);
        const size_t x = bytes.find('x'), sgr = bytes.rfind("\x1b[", x);
        EXPECT_EQ(bytes.substr(sgr, x - sgr),
                  std::string("\x1b[") + (monochrome ? c.monochrome : c.shaded) + "m")
            << NameOf(style) << (monochrome ? " monochrome" : " shaded");
      }
    }
  }
}

struct Change {
  const char* what;
  void (*apply)(Page&, Cursor&);
  size_t most_bytes;
};

const Change kChanges[] = {
    {"nothing", [](Page&, Cursor&) {}, 0},
    {"one cell away from the cursor, in another colour",
     [](Page& p, Cursor&) {
       p[2 * (15 * 80 + 60)] = 'X';
       p[2 * (15 * 80 + 60) + 1] = 0xCF;
     },
     32},
    {"typing one character",
     [](Page& p, Cursor& c) {
       p[2 * (c.row * 80 + c.col)] = 'q';
       ++c.col;
     },
     16},
    {"the bottom right cell, with the cursor on it",
     [](Page& p, Cursor& c) {
       p[2 * 1999] = 0xDB;
       p[2 * 1999 + 1] = 0x8A;
       c = Cursor{24, 79, 6, 7};
     },
     32},
    {"two cells apart on a row",
     [](Page& p, Cursor&) {
       p[2 * (5 * 80 + 3)] = 'a';
       p[2 * (5 * 80 + 7)] = 'b';
     },
     40},
    {"a row in another colour",
     [](Page& p, Cursor&) {
       for (int col = 0; col < 80; ++col) p[2 * (12 * 80 + col) + 1] = 0x30;
     },
     300},
    {"cursor hidden", [](Page&, Cursor& c) { c.start |= 0x20; }, 8},
    {"cursor placed off the page", [](Page&, Cursor& c) { c.row = 25; }, 8},
    {"cursor becomes the block",
     [](Page&, Cursor& c) {
       c.start = 0;
       c.end = 7;
     },
     8},
    {"cursor moves",
     [](Page&, Cursor& c) {
       c = Cursor{24, 79, 6, 7};
     },
     10},
};

TEST(TerminalRender, SendsOnlyWhatChanged) {
  for (const Style& style : kAllStyles) {
    for (const Change& change : kChanges) {
      SCOPED_TRACE(std::string(NameOf(style)) + ": " + change.what);
      Emulator term;
      Shown shown;
      Page page = FormPage();
      Cursor cursor{10, 20, 6, 7};
      term.Feed(RenderFrame(shown, page.data(), cursor, style));
      change.apply(page, cursor);
      std::string bytes = RenderFrame(shown, page.data(), cursor, style);
      EXPECT_LE(bytes.size(), change.most_bytes);
      term.Feed(bytes);
      ExpectShows(term, page, style);
      if (!style.linux_console) ExpectCursor(term, cursor);
    }
  }
}

// Frames of random edits, each checked in full against the emulator: what the renderer
// believes the terminal shows (colours, cursor position) never drifts from what it shows,
// through runs of one character (sent as repeats or erases where the terminal can) and whole
// repaints too.
TEST(TerminalRender, RandomEditsStayInStep) {
  for (const Style& style : kAllStyles) {
    SCOPED_TRACE(NameOf(style));
    std::mt19937 random(42);
    Emulator term;
    Shown shown;
    Page page = FormPage();
    Cursor cursor{};
    const uint8_t attrs[] = {0x07, 0x1F, 0x70, 0x4E, 0x8F, 0xF0};
    const uint8_t runs[] = {' ', 0, 'x', 0xCD};
    for (int frame = 0; frame < 300; ++frame) {
      int edits = int(random() % 25);
      for (int e = 0; e < edits; ++e) {
        int at = int(random() % 2000);
        // Runs of neighbours, as text is written, scattered cells, and runs of one character
        // up to a whole row.
        bool same = random() % 4 == 0;
        uint8_t ch = runs[random() % std::size(runs)], attr = attrs[random() % std::size(attrs)];
        for (int n = int(random() % (same ? 90 : 6)); n >= 0 && at < 2000; --n, ++at) {
          page[2 * at] = same ? ch : uint8_t(random());
          page[2 * at + 1] = same ? attr : attrs[random() % std::size(attrs)];
        }
      }
      cursor.row = int(random() % 26);
      cursor.col = int(random() % 80);
      cursor.start = uint8_t(random() % 3 == 0 ? 0x26 : random() % 2 ? 6 : 0);
      cursor.end = 7;
      if (random() % 20 == 0) shown.valid = false;
      term.Feed(RenderFrame(shown, page.data(), cursor, style));
      ExpectShows(term, page, style);
      if (!style.linux_console) ExpectCursor(term, cursor);
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
  }
}

// A screen as the main menu is: a title row, a panel near the bottom, and the rest blank in
// the backdrop's colours.
Page MenuPage() {
  Page page{};
  for (int i = 0; i < 2000; ++i) {
    int row = i / 80, col = i % 80;
    bool panel = row >= 19 && row < 23 && col >= 2 && col < 78;
    page[2 * i] = uint8_t(row == 0 && col > 0 && col < 40 ? 'A' + col % 26 : ' ');
    page[2 * i + 1] = uint8_t(panel ? 0x1F : 0x17);
  }
  return page;
}

// On a terminal that erases in the colours set, the screen is cleared in the backdrop's
// colours and only what differs from it is sent, blanks of other colours as erases or repeats;
// elsewhere every cell is sent.
TEST(TerminalRender, AWholeRepaintSendsLittleBesideTheBackdrop) {
  struct Case {
    Style style;
    size_t most_bytes;
  } cases[] = {{kXterm, 150}, {kLinux, 150}, {kSixteen, 2200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.style));
    Emulator term;
    term.Feed("\x1b[0;35;42m\x1b[2Jgarbage");  // whatever was there before
    Shown shown;
    Page page = MenuPage();
    Cursor cursor{3, 4, 6, 7};
    std::string bytes = RenderFrame(shown, page.data(), cursor, c.style);
    EXPECT_LE(bytes.size(), c.most_bytes);
    term.Feed(bytes);
    ExpectShows(term, page, c.style);
  }
}

TEST(TerminalRender, RepaintsEverythingWhenWhatIsShownIsUnknown) {
  Emulator term;
  Shown shown;
  Page page = FormPage();
  Cursor cursor{3, 4, 6, 7};
  term.Feed(RenderFrame(shown, page.data(), cursor, kSixteen));
  // Something else has written over the screen (a resize, a resumed suspend).
  term.Feed("\x1b[0;35;42m\x1b[2Jgarbage\x1b[10;10Hmore");
  shown.valid = false;
  term.Feed(RenderFrame(shown, page.data(), cursor, kSixteen));
  ExpectShows(term, page, kSixteen);
  ExpectCursor(term, cursor);
}

// What a test terminfo entry says beside its colours.
struct Erases {
  bool bce = false, ech = false, rep = false;
};

// A compiled terminfo entry with the given number of colours, in the classic format (16-bit
// numbers) or the extended one (32-bit), with back_color_erase, erase_chars and repeat_char
// as asked.
void WriteTerminfo(const std::string& dir, const std::string& name, int colours, bool wide,
                   Erases erases = {}) {
  constexpr int kBooleans = 29, kStrings = 122, kEch = 37, kRep = 121;
  std::string sub = dir + "/" + name.substr(0, 1);
  std::filesystem::create_directories(sub);
  std::string names = name + "|test terminal";
  names += '\0';
  const std::string ech = "\x1b[%p1%dX", rep = "%p1%c\x1b[%p2%{1}%-%db";
  std::string table = ech + '\0' + rep + '\0';
  std::string bytes;
  auto word = [&bytes](int v) {
    bytes += char(v & 255);
    bytes += char(v >> 8 & 255);
  };
  word(wide ? 01036 : 0432);
  word(int(names.size()));
  word(kBooleans);
  word(15);  // numbers
  word(kStrings);
  word(int(table.size()));
  bytes += names;
  for (int i = 0; i < kBooleans; ++i) bytes += char(i == 0 || (i == 28 && erases.bce));
  if (bytes.size() % 2) bytes += '\0';
  for (int i = 0; i < 15; ++i) {
    int v = i == 0 ? 80 : i == 13 ? colours : -1;
    word(v);
    if (wide) word(v < 0 ? 0xFFFF : v >> 16);
  }
  for (int i = 0; i < kStrings; ++i)
    word(i == kEch && erases.ech ? 0 : i == kRep && erases.rep ? int(ech.size() + 1) : 0xFFFF);
  bytes += table;
  std::ofstream(sub + "/" + name, std::ios::binary) << bytes;
}

TEST(TerminalStyle, FollowsTheConsoleAndTheTerminfoEntry) {
  std::string dir = testing::TempDir() + "/terminfo-style-" + std::to_string(::getpid());
  WriteTerminfo(dir, "eight", 8, false);
  WriteTerminfo(dir, "many", 256, false);
  WriteTerminfo(dir, "deep", 0x1000000, true);
  WriteTerminfo(dir, "deepeight", 8, true);
  WriteTerminfo(dir, "none", -1, false);
  WriteTerminfo(dir, "erasing", 256, false, {true, true, true});
  WriteTerminfo(dir, "erasingeight", 8, true, {true, true, false});
  WriteTerminfo(dir, "repeating", 256, false, {false, false, true});
  setenv("TERMINFO", dir.c_str(), 1);
  struct Case {
    const char* term;
    const char* colorterm;
    Style style;
  } cases[] = {
      {"linux", nullptr, kLinux},
      {"eight", nullptr, kEight},
      {"eight", "truecolor", kSixteen},
      {"many", nullptr, kSixteen},
      {"deep", nullptr, kSixteen},
      {"deepeight", nullptr, kEight},
      {"none", nullptr, kSixteen},
      {"unknown-term", nullptr, kSixteen},
      {nullptr, nullptr, kSixteen},
      {"erasing", nullptr, kXterm},
      {"erasing", "truecolor", kXterm},
      {"erasingeight", nullptr, {true, false, true, true, false}},
      {"repeating", nullptr, {false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    Style style = pc::term::StyleOf(c.term, c.colorterm);
    std::string term = c.term ? c.term : "(none)";
    EXPECT_EQ(style.eight_colours, c.style.eight_colours) << term;
    EXPECT_EQ(style.linux_console, c.style.linux_console) << term;
    EXPECT_EQ(style.bce, c.style.bce) << term;
    EXPECT_EQ(style.ech, c.style.ech) << term;
    EXPECT_EQ(style.rep, c.style.rep) << term;
  }
  unsetenv("TERMINFO");
  std::filesystem::remove_all(dir);
}

}  // namespace
