// The key decoder: terminal input from every kind of terminal into BIOS key words.
#include "platform/keydecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pc::KeyDecoder;
using pc::kbd::KeyEvent;
constexpr uint8_t kShift = pc::kbd::kLeftShift, kCtrl = pc::kbd::kCtrl, kAlt = pc::kbd::kAlt;

std::vector<KeyEvent> Decode(KeyDecoder& d, const std::string& bytes) {
  std::vector<KeyEvent> out;
  d.Feed(bytes, out);
  return out;
}

// Feeds the bytes whole, then lets the wait for more run out.
std::vector<KeyEvent> DecodeAll(const std::string& bytes) {
  KeyDecoder d;
  std::vector<KeyEvent> out = Decode(d, bytes);
  d.Expire(out);
  return out;
}

std::string Show(const std::vector<KeyEvent>& keys) {
  std::string s;
  char buf[24];
  for (const KeyEvent& k : keys) {
    std::snprintf(buf, sizeof buf, "%04X/%02X ", k.word, k.shift);
    s += buf;
  }
  return s;
}

struct KeyCase {
  const char* key;
  const char* terminal;
  std::string bytes;
  KeyEvent expect;
};

// Every key the programs read, in the forms xterm, tmux and the Linux console send it.
const std::vector<KeyCase> kProgramKeys = {
    {"a", "all", "a", {0x1E61}},
    {"A", "all", "A", {0x1E41, kShift}},
    {"z", "all", "z", {0x2C7A}},
    {"1", "all", "1", {0x0231}},
    {"0", "all", "0", {0x0B30}},
    {"space", "all", " ", {0x3920}},
    {"F1", "xterm/tmux", "\x1bOP", {0x3B00}},
    {"F1", "linux", "\x1b[[A", {0x3B00}},
    {"F1", "rxvt/putty", "\x1b[11~", {0x3B00}},
    {"F2", "xterm/tmux", "\x1bOQ", {0x3C00}},
    {"F2", "linux", "\x1b[[B", {0x3C00}},
    {"F3", "xterm/tmux", "\x1bOR", {0x3D00}},
    {"F3", "linux", "\x1b[[C", {0x3D00}},
    {"F4", "xterm/tmux", "\x1bOS", {0x3E00}},
    {"F4", "linux", "\x1b[[D", {0x3E00}},
    {"F5", "xterm/tmux", "\x1b[15~", {0x3F00}},
    {"F5", "linux", "\x1b[[E", {0x3F00}},
    {"F6", "all", "\x1b[17~", {0x4000}},
    {"Up", "all", "\x1b[A", {0x4800}},
    {"Up", "application mode", "\x1bOA", {0x4800}},
    {"Down", "all", "\x1b[B", {0x5000}},
    {"Down", "application mode", "\x1bOB", {0x5000}},
    {"Right", "all", "\x1b[C", {0x4D00}},
    {"Left", "all", "\x1b[D", {0x4B00}},
    {"Left", "application mode", "\x1bOD", {0x4B00}},
    {"Home", "xterm", "\x1b[H", {0x4700}},
    {"Home", "xterm application mode", "\x1bOH", {0x4700}},
    {"Home", "tmux/linux", "\x1b[1~", {0x4700}},
    {"Home", "rxvt", "\x1b[7~", {0x4700}},
    {"End", "xterm", "\x1b[F", {0x4F00}},
    {"End", "xterm application mode", "\x1bOF", {0x4F00}},
    {"End", "tmux/linux", "\x1b[4~", {0x4F00}},
    {"End", "rxvt", "\x1b[8~", {0x4F00}},
    {"PgUp", "all", "\x1b[5~", {0x4900}},
    {"PgDn", "all", "\x1b[6~", {0x5100}},
    {"Ins", "all", "\x1b[2~", {0x5200}},
    {"Del", "all", "\x1b[3~", {0x5300}},
    {"Alt+I", "all", "\x1bi", {0x1700, kAlt}},
    {"Alt+I", "xterm modifyOtherKeys", "\x1b[27;3;105~", {0x1700, kAlt}},
    {"Alt+I", "kitty", "\x1b[105;3u", {0x1700, kAlt}},
    {"Alt+D",
     "all",
     "\x1b"
     "d",
     {0x2000, kAlt}},
    {"Alt+S", "all", "\x1bs", {0x1F00, kAlt}},
    {"Alt+R", "all", "\x1br", {0x1300, kAlt}},
    {"Enter", "all", "\r", {0x1C0D}},
    {"Ctrl+Enter", "linux/plain", "\n", {0x1C0A, kCtrl}},
    {"Ctrl+Enter", "xterm modifyOtherKeys, tmux extended-keys", "\x1b[27;5;13~", {0x1C0A, kCtrl}},
    {"Ctrl+Enter", "kitty, tmux csi-u", "\x1b[13;5u", {0x1C0A, kCtrl}},
    {"Ctrl+Alt+Del", "xterm/tmux", "\x1b[3;7~", {0x5300, kCtrl | kAlt}},
    {"Esc", "all", "\x1b", {0x011B}},
    {"Esc", "kitty", "\x1b[27u", {0x011B}},
    {"Backspace", "xterm/tmux/linux", "\x7f", {0x0E08}},
    {"Backspace", "old terminals", "\x08", {0x0E08}},
    {"Tab", "all", "\t", {0x0F09}},
    {"Ctrl+PgUp", "xterm/tmux", "\x1b[5;5~", {0x8400, kCtrl}},
};

// The rest of what the keyboard can say.
const std::vector<KeyCase> kOtherKeys = {
    {"!", "all", "!", {0x0221, kShift}},
    {"~", "all", "~", {0x297E, kShift}},
    {"/", "all", "/", {0x352F}},
    {"Ctrl+A", "all", "\x01", {0x1E01, kCtrl}},
    {"Ctrl+Z", "all", "\x1a", {0x2C1A, kCtrl}},
    {"Ctrl+A", "kitty", "\x1b[97;5u", {0x1E01, kCtrl}},
    {"Ctrl+]", "all", "\x1d", {0x1B1D, kCtrl}},
    {"Shift+Tab", "all", "\x1b[Z", {0x0F00, kShift}},
    {"Alt+Shift+X", "all", "\x1bX", {0x2D00, kShift | kAlt}},
    {"Alt+1",
     "all",
     "\x1b"
     "1",
     {0x7800, kAlt}},
    {"Alt+Enter", "all", "\x1b\r", {0x1C00, kAlt}},
    {"Alt+Backspace", "all", "\x1b\x7f", {0x0E00, kAlt}},
    {"Ctrl+Up", "xterm/tmux", "\x1b[1;5A", {0x8D00, kCtrl}},
    {"Ctrl+Down", "xterm/tmux", "\x1b[1;5B", {0x9100, kCtrl}},
    {"Ctrl+Left", "xterm/tmux", "\x1b[1;5D", {0x7300, kCtrl}},
    {"Ctrl+Right", "xterm/tmux", "\x1b[1;5C", {0x7400, kCtrl}},
    {"Ctrl+Home", "xterm", "\x1b[1;5H", {0x7700, kCtrl}},
    {"Ctrl+End", "xterm", "\x1b[1;5F", {0x7500, kCtrl}},
    {"Ctrl+PgDn", "xterm/tmux", "\x1b[6;5~", {0x7600, kCtrl}},
    {"Alt+Up", "xterm/tmux", "\x1b[1;3A", {0x9800, kAlt}},
    {"Shift+Up", "xterm/tmux", "\x1b[1;2A", {0x4800, kShift}},
    {"Ctrl+F1", "xterm", "\x1b[1;5P", {0x5E00, kCtrl}},
    {"Shift+F5", "xterm", "\x1b[15;2~", {0x5800, kShift}},
    {"Alt+F10", "xterm", "\x1b[21;3~", {0x7100, kAlt}},
    {"F10", "all", "\x1b[21~", {0x4400}},
    {"F12", "all", "\x1b[24~", {0x8600}},
    {"Ctrl+Backspace", "kitty", "\x1b[127;5u", {0x0E7F, kCtrl}},
    {"Tab", "kitty", "\x1b[9u", {0x0F09}},
    {"Enter", "kitty", "\x1b[13u", {0x1C0D}},
    {"Ctrl+Up", "kitty with lock keys", "\x1b[1;197A", {0x8D00, kCtrl}},
    {"a", "kitty with event type", "\x1b[97;1:1u", {0x1E61}},
};

void ExpectDecodes(const KeyCase& c) {
  SCOPED_TRACE(std::string(c.key) + " from " + c.terminal);
  KeyDecoder d;
  std::vector<KeyEvent> out = Decode(d, c.bytes);
  bool lone_esc = c.bytes == "\x1b";
  // Only a lone ESC may wait for more; every complete key comes out at once.
  EXPECT_EQ(d.Pending(), lone_esc);
  d.Expire(out);
  EXPECT_EQ(Show(out), Show({c.expect}));
}

TEST(KeyDecoder, KeysOfTheProgramsFromEveryTerminal) {
  for (const KeyCase& c : kProgramKeys) ExpectDecodes(c);
}

TEST(KeyDecoder, ModifiedAndOtherKeys) {
  for (const KeyCase& c : kOtherKeys) ExpectDecodes(c);
}

TEST(KeyDecoder, SequencesSplitIntoSingleBytes) {
  for (const std::vector<KeyCase>* table : {&kProgramKeys, &kOtherKeys}) {
    for (const KeyCase& c : *table) {
      SCOPED_TRACE(std::string(c.key) + " from " + c.terminal);
      KeyDecoder d;
      std::vector<KeyEvent> out;
      for (char b : c.bytes) d.Feed(std::string(1, b), out);
      d.Expire(out);
      EXPECT_EQ(Show(out), Show({c.expect}));
    }
  }
}

TEST(KeyDecoder, EscTellsItselfApartFromAPrefix) {
  KeyDecoder d;
  EXPECT_TRUE(Decode(d, "\x1b").empty());
  EXPECT_TRUE(d.Pending());
  // A second ESC shows the first one was the key itself.
  EXPECT_EQ(Show(Decode(d, "\x1b[A")), Show({{0x011B}, {0x4800}}));
  EXPECT_FALSE(d.Pending());

  // Two Esc presses, then the wait runs out.
  EXPECT_EQ(Show(DecodeAll("\x1b\x1b")), Show({{0x011B}, {0x011B}}));
  // An introducer with nothing after it was Alt with that key.
  EXPECT_EQ(Show(DecodeAll("\x1b[")), Show({{0x1A00, kAlt}}));
  EXPECT_EQ(Show(DecodeAll("\x1bO")), Show({{0x1800, kShift | kAlt}}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedWhenTheWaitRunsOut) {
  KeyDecoder d;
  EXPECT_TRUE(Decode(d, "\x1b[1;5").empty());
  std::vector<KeyEvent> out;
  d.Expire(out);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Show(Decode(d, "x")), Show({{0x2D78}}));
}

TEST(KeyDecoder, BracketedPasteIsPlainText) {
  // Line ends inside are Enter, CR LF once; the LF after the paste is Ctrl+Enter again.
  EXPECT_EQ(Show(DecodeAll("\x1b[200~a\r\nB\nc\rd\x01\t\x1b[201~\n")), Show({{0x1E61},
                                                                             {0x1C0D},
                                                                             {0x3042, kShift},
                                                                             {0x1C0D},
                                                                             {0x2E63},
                                                                             {0x1C0D},
                                                                             {0x2064},
                                                                             {0x0F09},
                                                                             {0x1C0A, kCtrl}}));

  // A CR at the end of one read still waits to see whether an LF belongs to it.
  KeyDecoder d;
  EXPECT_EQ(Show(Decode(d, "\x1b[200~x\r")), Show({{0x2D78}}));
  EXPECT_EQ(Show(Decode(d, "\ny\x1b[20")), Show({{0x1C0D}, {0x1579}}));
  EXPECT_EQ(Show(Decode(d, "1~\n")), Show({{0x1C0A, kCtrl}}));
}

TEST(KeyDecoder, Utf8BecomesCodePage437) {
  // ä é ½ ß ☺; the euro sign has no code page 437 form.
  EXPECT_EQ(Show(DecodeAll("\xc3\xa4\xc3\xa9\xc2\xbd\xc3\x9f\xe2\x98\xba\xe2\x82\xac")),
            Show({{0x84}, {0x82}, {0xAB}, {0xE1}, {0x01}}));

  // A character split over reads waits for its rest.
  KeyDecoder d;
  EXPECT_TRUE(Decode(d, "\xe2\x98").empty());
  EXPECT_EQ(Show(Decode(d, "\xbb")), Show({{0x02}}));

  // Invalid UTF-8 is dropped without taking the next character with it.
  EXPECT_EQ(Show(DecodeAll("\xff"
                           "a\xc3(\x80\xc0\xaf\xed\xa0\x80"
                           "b")),
            Show({{0x1E61}, {0x0A28, kShift}, {0x3062}}));
  // Half a character when the input stops is not a key.
  EXPECT_TRUE(DecodeAll("\xe2\x98").empty());
}

TEST(KeyDecoder, TerminalRepliesAndUnknownSequencesAreSwallowed) {
  const std::vector<std::string> swallowed = {
      "\x1b[12;40R",                       // cursor position report
      "\x1b[?62;22c",                      // device attributes
      "\x1b[>41;354;0c",                   // secondary device attributes
      "\x1b[?1u",                          // kitty keyboard flags
      "\x1b[?2004;1$y",                    // mode report
      "\x1b]11;rgb:0000/0000/0000\x1b\\",  // colour reply ended by ST
      "\x1b]10;rgb:ffff/ffff/ffff\a",      // colour reply ended by BEL
      "\x1bP1+r546e=787465726d\x1b\\",     // capability reply
      "\x1b[99~",                          // no such key
      "\x1b[1;5E",                         // keypad 5
      "\x1b[1;2;3;4;5;6z",                 // unknown final byte
      "\x1b[57399u",                       // kitty keypad 0: no PC word
      "\x1b[<0;10;5M",                     // SGR mouse report, the mouse being off
      "\x1b[<65;10;5M",                    // and the wheel
  };
  for (const std::string& reply : swallowed) {
    SCOPED_TRACE(Show(DecodeAll(reply)));
    EXPECT_EQ(Show(DecodeAll("a" + reply + "b")), Show({{0x1E61}, {0x3062}}));
  }
}

// Mouse reports with the mouse on: clicks with their cells, the wheel as PgUp and PgDn.
std::string ShowMouse(const std::vector<KeyEvent>& keys) {
  std::string s;
  for (const KeyEvent& k : keys)
    s += Show({k}) + (k.word == pc::kbd::kClickWord
                          ? std::to_string(k.row) + "," + std::to_string(k.col) + " "
                          : "");
  return s;
}

TEST(KeyDecoder, MouseReportsBecomeClicksAndPageKeys) {
  const struct {
    const char* bytes;
    std::vector<KeyEvent> expect;
  } cases[] = {
      {"\x1b[<0;10;5M", {{0xFF00, 0, 5, 10}}},        // left button pressed: column 10, row 5
      {"\x1b[<0;10;5m", {}},                          // released
      {"\x1b[<4;1;1M", {{0xFF00, 0, 1, 1}}},          // with Shift
      {"\x1b[<16;80;25M", {{0xFF00, 0, 25, 80}}},     // with Ctrl, the bottom right cell
      {"\x1b[<0;224;230M", {{0xFF00, 0, 230, 224}}},  // past what the old encoding can say
      {"\x1b[<0;300;5M", {}},                         // beyond any cell a key word names
      {"\x1b[<0;0;5M", {}},                           // no such cell
      {"\x1b[<1;10;5M", {}},                          // middle button
      {"\x1b[<2;10;5M", {}},                          // right button
      {"\x1b[<32;10;5M", {}},                         // motion with the button held
      {"\x1b[<64;10;5M", {{0x4900}}},                 // wheel up: PgUp
      {"\x1b[<65;10;5M", {{0x5100}}},                 // wheel down: PgDn
      {"\x1b[<81;10;5M", {{0x5100}}},                 // wheel down with Ctrl
      {"\x1b[<66;10;5M", {}},                         // wheel to the left
      {"\x1b[<0;10M", {}},                            // a coordinate missing
      {"\x1b[?0;10;5M", {}},                          // another marker
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    d.mouse = true;
    EXPECT_EQ(ShowMouse(Decode(d, std::string("a") + c.bytes + "b")),
              ShowMouse(Decode(d, "a")) + ShowMouse(c.expect) + ShowMouse(Decode(d, "b")))
        << c.bytes + 1;
  }
  // Split anywhere, a report still arrives whole.
  KeyDecoder d;
  d.mouse = true;
  std::vector<KeyEvent> out;
  for (char b : std::string("\x1b[<0;12;3M")) d.Feed(std::string(1, b), out);
  EXPECT_EQ(ShowMouse(out), ShowMouse({{0xFF00, 0, 3, 12}}));
}

TEST(KeyDecoder, BrokenSequenceGivesWayToTheNextOne) {
  // An ESC inside a sequence or reply string ends it; what follows is decoded afresh.
  EXPECT_EQ(Show(DecodeAll("\x1b[1\x1b[A")), Show({{0x4800}}));
  EXPECT_EQ(Show(DecodeAll("\x1b]11;rgb\x1b[B")), Show({{0x5000}}));
  // A reply string that never ends does not swallow the keyboard for ever.
  KeyDecoder d;
  std::vector<KeyEvent> out;
  d.Feed("\x1b]" + std::string(5000, 'x'), out);
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Show(Decode(d, "\x1b[A")), Show({{0x4800}}));
}

TEST(CharKey, TypesCharactersWithTheirKeys) {
  const struct {
    uint8_t code;
    KeyEvent expect;
  } cases[] = {
      {'q', {0x1071}},         {'Q', {0x1051, kShift}}, {'"', {0x2822, kShift}}, {'\\', {0x2B5C}},
      {'|', {0x2B7C, kShift}}, {'\r', {0x1C0D}},        {'\x1b', {0x011B}},      {'\b', {0x0E08}},
      {'\t', {0x0F09}},        {0x84, {0x0084}},        {0x01, {0x0001}},        {0xFF, {0x00FF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    EXPECT_EQ(pc::CharKey(c.code), c.expect);
  }
}

}  // namespace
