// The reader on jobs made for the case: styles and character sets as each printer takes
// them, commands it does not know or that the job breaks off, paper and page breaks, label
// outlines, and the limit on pages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "preview/reader.h"
#include "preview/sheets.h"
#include "preview/textdump.h"
#include "tests/print_goldens.h"

namespace {

namespace g = print_goldens;
using g::Chr;
using g::Esc;
using preview::CommandSet;

preview::Document Read(const std::string& job) {
  return preview::ReadJob(job, preview::TellCommandSet(job));
}

// The dump of a job of one page from its first printed line: no header, no top margin.
std::string Lines(const std::string& job, CommandSet set) {
  const std::string dump = preview::TextDump(preview::ReadJob(job, set));
  return dump.substr(dump.find_first_not_of('\n', dump.find('\n') + 1));
}

const std::string kLaserJetReset = Esc("E");

TEST(Reader, TheCommandSetIsToldByTheResetAtTheStart) {
  EXPECT_EQ(preview::TellCommandSet(g::kLaserJetSevenLabelsFourAcross), CommandSet::kLaserJet);
  EXPECT_EQ(preview::TellCommandSet(g::kEpsonSetup), CommandSet::kEpson);
  EXPECT_EQ(preview::TellCommandSet(" " + Esc("E")), CommandSet::kEpson);
  EXPECT_EQ(preview::TellCommandSet(""), CommandSet::kEpson);
  const preview::Document empty = Read("");
  ASSERT_EQ(empty.pages.size(), 1u);  // an empty job is one blank sheet
  EXPECT_TRUE(empty.pages[0].runs.empty());
}

// Each Epson style switch on the letter "A": pitch (characters an inch, double width
// counted), bold, italic, underline. Later commands replace what ESC ! set.
TEST(Reader, EpsonStylesSetPitchAndAttributes) {
  const struct {
    const char* name;
    std::string commands;
    double cpi;
    bool bold, italic, underline;
  } cases[] = {
      {"the suite's elite italic underlined set-up", g::kEpsonEliteItalicUnderlinedSetup, 12, false,
       true, true},
      {"pica", Esc("!") + Chr(0), 10, false, false, false},
      {"condensed", Esc("!") + Chr(4), 17.14, false, false, false},
      {"elite condensed", Esc("!") + Chr(5), 20, false, false, false},
      {"emphasized", Esc("!") + Chr(8), 10, true, false, false},
      {"double strike", Esc("!") + Chr(16), 10, true, false, false},
      {"double width", Esc("!") + Chr(32), 5, false, false, false},
      {"condensed double width", Esc("!") + Chr(36), 8.57, false, false, false},
      {"italic and underline bits", Esc("!") + Chr(192), 10, false, true, true},
      {"single commands on", Esc("E") + Esc("4") + Esc("-") + Chr(1) + Esc("M"), 12, true, true,
       true},
      {"and off again",
       Esc("!") + Chr(255) + Esc("F") + Esc("H") + Esc("5") + Esc("-") + Chr(0) + Esc("W") +
           Chr(0) + Chr(18) + Esc("P"),
       10, false, false, false},
      {"SI condensed, ESC W double width", Chr(15) + Esc("W") + Chr(1), 8.57, false, false, false},
      {"15 characters an inch", Esc("g"), 15, false, false, false},
      {"SO double width for the line", Chr(14), 5, false, false, false},
  };
  for (const auto& c : cases) {
    const preview::Document doc = preview::ReadJob(c.commands + "A", CommandSet::kEpson);
    ASSERT_FALSE(doc.pages[0].runs.empty()) << c.name;
    const preview::TextStyle& s = doc.pages[0].runs.back().style;
    EXPECT_NEAR(1 / s.advance, c.cpi, 0.01) << c.name;
    EXPECT_EQ(s.bold, c.bold) << c.name;
    EXPECT_EQ(s.italic, c.italic) << c.name;
    EXPECT_EQ(s.underline, c.underline) << c.name;
    EXPECT_EQ(doc.unknown, 0) << c.name;
  }
}

// A style mark inside a label: the text goes on where it stands, in the new style, which the
// labels after it in the row keep.
TEST(Reader, AStyleChangeMidLineStartsARunWhereTheTextStands) {
  const preview::Document doc = Read(g::kEpsonNoColumnGap);
  const auto& runs = doc.pages[0].runs;
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs[1].text, U"Ann");
  EXPECT_FALSE(runs[1].style.bold);
  EXPECT_EQ(runs[2].text, U" Lee   Ann Lee   Ann Lee");
  EXPECT_TRUE(runs[2].style.bold);
  EXPECT_DOUBLE_EQ(runs[2].x, runs[1].x + 0.3);
}

TEST(Reader, LaserJetFontsFromTheSuitesSetups) {
  const preview::Document bold = Read(g::kLaserJetBoldUnderlinedSetup + "A");
  const preview::TextStyle& b = bold.pages[0].runs[0].style;
  EXPECT_TRUE(b.bold && b.underline && !b.italic);
  EXPECT_DOUBLE_EQ(b.advance, 0.1);
  EXPECT_DOUBLE_EQ(b.points, 12);
  EXPECT_EQ(bold.pages[0].paper, "letter 8.5 x 11 in portrait");

  const preview::Document landscape = Read(g::kLaserJetLandscapeItalicSetup + "A");
  const preview::TextStyle& l = landscape.pages[0].runs[0].style;
  EXPECT_TRUE(l.italic && !l.bold && !l.underline);
  EXPECT_EQ(landscape.pages[0].width, 11);
  EXPECT_EQ(landscape.pages[0].height, 8.5);
}

// PCL parameters given as one combined command or as separate ones come to the same.
TEST(Reader, LaserJetCombinedAndSeparateCommandsAgree) {
  const std::string combined = kLaserJetReset + Esc("(s0p16.67h8.5v3b1S") + Esc("&d3D") + "A";
  const std::string separate = kLaserJetReset + Esc("(s0P") + Esc("(s16.67H") + Esc("(s8.5V") +
                               Esc("(s3B") + Esc("(s1S") + Esc("&d3D") + "A";
  const preview::Document a = Read(combined), b = Read(separate);
  EXPECT_EQ(a.unknown, 0);
  EXPECT_EQ(b.unknown, 0);
  const preview::TextStyle& s = a.pages[0].runs[0].style;
  EXPECT_TRUE(s == b.pages[0].runs[0].style);
  EXPECT_NEAR(1 / s.advance, 16.67, 1e-9);
  EXPECT_DOUBLE_EQ(s.points, 8.5);
  EXPECT_TRUE(s.bold && s.italic && s.underline);
}

TEST(Reader, CharacterSetsOfEachPrinter) {
  const struct {
    const char* name;
    CommandSet set;
    std::string job, line;
  } cases[] = {
      {"Epson graphics table", CommandSet::kEpson, "\x81\xb0\xc9\xe1", "ü░╔ß"},
      {"Epson France", CommandSet::kEpson, Esc("R") + Chr(1) + "@[\\]{|}~", "à°ç§éùè¨"},
      {"Epson Germany", CommandSet::kEpson, Esc("R") + Chr(2) + "@[\\]{|}~", "§ÄÖÜäöüß"},
      {"Epson Denmark", CommandSet::kEpson, Esc("R") + Chr(4) + "[\\]{|}", "ÆØÅæøå"},
      {"Epson Spain and back to USA", CommandSet::kEpson,
       Esc("R") + Chr(7) + "#[\\]" + Esc("R") + Chr(0) + "#[", "₧¡Ñ¿#["},
      {"Epson set it does not have: USA", CommandSet::kEpson, Esc("R") + Chr(64) + "#@", "#@"},
      {"LaserJet default Roman-8", CommandSet::kLaserJet, "\xc8\xd5\xb4\xde", "àíÇß"},
      {"LaserJet PC-8", CommandSet::kLaserJet, Esc("(10U") + "\xc8\x81\xe1", "╚üß"},
      {"LaserJet Roman-8 codes without a character take their room", CommandSet::kLaserJet,
       Esc("(8U") + "a\x85"
                    "b\xff"
                    "c",
       "a b c"},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.job, c.set), c.line + "\n") << c.name;
}

// Commands the reader does not act on are skipped by their syntax, data and all, and
// counted; so are commands the job breaks off at its end. The text around them stays.
TEST(Reader, UnknownAndBrokenOffCommandsAreSkippedAndCounted) {
  const struct {
    const char* name;
    CommandSet set;
    std::string job;
    long unknown;
    std::string line;
  } cases[] = {
      {"Epson bit image and its columns", CommandSet::kEpson,
       "A" + Esc("K") + Chr(3) + Chr(0) + "xyzB", 1, "AB"},
      {"Epson 24-pin graphics", CommandSet::kEpson,
       "A" + Esc("*") + Chr(39) + Chr(2) + Chr(0) + "uvwxyzB", 1, "AB"},
      {"Epson extended command", CommandSet::kEpson,
       "A" + Esc("(") + "U" + Chr(1) + Chr(0) + Chr(10) + "B", 1, "AB"},
      {"Epson vertical tabs up to NUL", CommandSet::kEpson,
       "A" + Esc("B") + "\x05\x0a" + Chr(0) + "B", 1, "AB"},
      {"Epson one-byte and bare commands", CommandSet::kEpson,
       "A" + Esc("x") + "1" + Esc("<") + "B", 2, "AB"},
      {"Epson control bytes", CommandSet::kEpson,
       "A\x01\x07"
       "B\x7f",
       3, "AB"},
      {"LaserJet raster data", CommandSet::kLaserJet, "A" + Esc("*b3W") + "\x1b\x1b\x1b" + "B", 1,
       "AB"},
      {"LaserJet unknown parameters", CommandSet::kLaserJet,
       "A" + Esc("*t300R") + Esc("&k2G") + Esc("(s0p12h9Z") + "B", 3, "AB"},
      {"LaserJet transparent data", CommandSet::kLaserJet, "A" + Esc("&p2X") + "\x0c\x0c" + "B", 1,
       "AB"},
      {"LaserJet two-character command", CommandSet::kLaserJet, "A" + Esc("z") + "B", 1, "AB"},
      {"ends in ESC", CommandSet::kEpson, "A\x1b", 1, "A"},
      {"ends before the margin's byte", CommandSet::kEpson, "A" + Esc("l"), 1, "A"},
      {"ends inside the tab stops", CommandSet::kEpson, "A" + Esc("D") + "\x0a\x14", 1, "A"},
      {"ends inside ESC C NUL", CommandSet::kEpson, "A" + Esc("C") + Chr(0), 1, "A"},
      {"ends inside bit image data", CommandSet::kEpson, "A" + Esc("K") + Chr(200) + Chr(0) + "xy",
       1, "A"},
      {"LaserJet ends in ESC", CommandSet::kLaserJet, "A\x1b", 1, "A"},
      {"LaserJet ends inside a value", CommandSet::kLaserJet, "A" + Esc("(s12"), 1, "A"},
      {"LaserJet ends inside raster data", CommandSet::kLaserJet, "A" + Esc("*b999W") + "xy", 1,
       "A"},
  };
  for (const auto& c : cases) {
    const preview::Document doc = preview::ReadJob(c.job, c.set);
    EXPECT_EQ(doc.unknown, c.unknown) << c.name;
    EXPECT_EQ(Lines(c.job, c.set), c.line + "\n") << c.name;
  }
}

// Every Epson command the reader skips, between "A" and "B", its parameters and data made of
// visible characters (or control bytes, which are counted): a length one short prints what
// is left of it or counts it again, one too long eats the "B".
TEST(Reader, EveryEpsonCommandIsSkippedByItsLength) {
  const std::string columns(258, 'x');  // nL 2, nH 1
  std::vector<std::pair<std::string, std::string>> cases{
      {"bit image, 8 dots", Esc("K") + Chr(2) + Chr(1) + columns},
      {"bit image, double density", Esc("L") + Chr(2) + Chr(1) + columns},
      {"bit image, double speed", Esc("Y") + Chr(2) + Chr(1) + columns},
      {"bit image, quadruple density", Esc("Z") + Chr(2) + Chr(1) + columns},
      {"graphics, a byte a column", Esc("*") + Chr(1) + Chr(2) + Chr(1) + columns},
      {"graphics, 3 bytes a column", Esc("*") + Chr(39) + Chr(2) + Chr(0) + "uvwxyz"},
      {"graphics, 6 bytes a column", Esc("*") + Chr(73) + Chr(2) + Chr(0) + "opqrstuvwxyz"},
      {"9-pin graphics, a byte a column", Esc("^") + Chr(0) + Chr(2) + Chr(0) + "yz"},
      {"9-pin graphics, 2 bytes a column", Esc("^") + Chr(1) + Chr(2) + Chr(0) + "wxyz"},
      {"extended command", Esc("(") + "C" + Chr(2) + Chr(1) + columns},
      {"characters of the job's own", Esc("&") + Chr(0) + "AB" + Chr(0) + Chr(2) + Chr(0) +
                                          "uvwxyz" + Chr(0) + Chr(1) + Chr(0) + "xyz"},
      {"vertical tabs", Esc("B") + "05" + Chr(0)},
      {"vertical tabs of a channel", Esc("b") + Chr(0) + "05" + Chr(0)},
  };
  // The commands of fixed length by the bytes after their letter.
  const struct {
    int bytes;
    std::string letters;
  } fixed[] = {
      {0, "01<89#=>67T"},
      {1, "JjA3+QxktpSUasIimqrw/% \x19hn"},
      {2, "$\\?efc"},
      {3, ":X"},
  };
  for (const auto& f : fixed)
    for (char letter : f.letters)
      cases.push_back({std::to_string(f.bytes) + " bytes after " + letter,
                       Esc(std::string(1, letter)) + std::string(f.bytes, '0')});
  for (const auto& [name, command] : cases) {
    const std::string job = "A" + command + "B";
    EXPECT_EQ(preview::ReadJob(job, CommandSet::kEpson).unknown, 1) << name;
    EXPECT_EQ(Lines(job, CommandSet::kEpson), "AB\n") << name;
  }
}

// Continuous stock: sheets of 66 lines hold whole forms; a form feed goes to the next form.
TEST(Reader, EpsonSheetsHoldWholeForms) {
  auto sheets = [](const std::string& job) { return Read(job).pages.size(); };
  std::string rows;
  for (int n = 0; n < 9; ++n) rows += "x\r\n";
  // Forms of 8 lines: eight to a sheet, the ninth starts the next.
  EXPECT_EQ(sheets(Esc("C") + Chr(8) + "a\f\f\f\f\f\f\f" + "h"), 1u);
  EXPECT_EQ(sheets(Esc("C") + Chr(8) + "a\f\f\f\f\f\f\f\f" + "i"), 2u);
  // Without a form length a form is the whole 11 inch sheet; a form in inches.
  EXPECT_EQ(sheets("a\fb\fc\f"), 3u);
  EXPECT_EQ(sheets(Esc("C") + Chr(0) + Chr(11) + "a\fb"), 2u);
  // A form longer than 11 inches gets a sheet as long.
  const preview::Document tall = Read(Esc("C") + Chr(90) + "a");
  EXPECT_EQ(tall.pages[0].height, 15);
  EXPECT_EQ(tall.pages[0].paper, "fanfold 8.5 x 15 in");
  // Set after the first character at the top of a sheet, the sheet grows with it.
  const preview::Document grown = Read("a" + Esc("C") + Chr(90) + std::string(80, '\n') + "b");
  ASSERT_EQ(grown.pages.size(), 1u);
  EXPECT_EQ(grown.pages[0].height, 15);
  EXPECT_DOUBLE_EQ(grown.pages[0].runs.back().y, 80.0 / 6);
  // A reset makes the paper where it stands the top of an 11 inch form: the next sheet.
  const preview::Document reset =
      Read("a" + std::string(50, '\n') + Esc("@") + std::string(20, '\n') + "b");
  ASSERT_EQ(reset.pages.size(), 2u);
  EXPECT_DOUBLE_EQ(reset.pages[1].runs.back().y, 20.0 / 6);
  // A sheet begun with a gap of 10 lines has its text 5 lines low; forms of 5 lines set after
  // that, without a gap, would put the sheet's last line below its edge: it goes on the next.
  std::string low = Esc("N") + Chr(10) + "top\r\n" + Esc("C") + Chr(5);
  for (int n = 1; n <= 65; ++n) low += "x\r\n";
  const preview::Document moved = Read(low);
  ASSERT_EQ(moved.pages.size(), 2u);
  for (const preview::Page& page : moved.pages)
    for (const preview::TextRun& run : page.runs) EXPECT_LE(run.y + run.style.line, page.height);
}

// On the grid of the pitch a page starts with, double-width characters take two cells and
// condensed ones one each, so that both stay readable.
TEST(Reader, TheDumpGivesEachCharacterItsCells) {
  EXPECT_EQ(Lines("a " + Esc("!") + Chr(32) + "Wide" + Esc("!") + Chr(4) + "small print",
                  CommandSet::kEpson),
            "a W i d e small print\n");
}

TEST(Reader, EpsonSkipOverPerforationJumpsTheGap) {
  // Forms of 4 lines, the last 2 skipped: a row of 3 lines goes on into the next form.
  const std::string job = Esc("C") + Chr(4) + Esc("N") + Chr(2) + "1\r\n2\r\n3\r\n4\r\n";
  EXPECT_EQ(Lines(job, CommandSet::kEpson), "1\n2\n\n\n3\n4\n");
  // Cancelled by ESC O, and by a new form length.
  EXPECT_EQ(Lines(Esc("C") + Chr(4) + Esc("N") + Chr(2) + Esc("O") + "1\r\n2\r\n3\r\n",
                  CommandSet::kEpson),
            "1\n2\n3\n");
  // A gap that leaves no line of the form is ignored, as the printer ignores it: the gap set
  // before stays. One line less leaves one line a form.
  const struct {
    std::string gaps, lines;
  } cases[] = {
      {Esc("N") + Chr(4), "1\n2\n3\n"},
      {Esc("N") + Chr(5), "1\n2\n3\n"},
      {Esc("N") + Chr(2) + Esc("N") + Chr(4), "1\n2\n\n\n3\n"},
      {Esc("N") + Chr(3), "1\n\n\n\n2\n\n\n\n3\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lines(Esc("C") + Chr(4) + c.gaps + "1\r\n2\r\n3\r\n", CommandSet::kEpson), c.lines)
        << c.gaps.substr(1);
}

// A line longer than the printable 8 inches goes on at the margin of the next line; tabs go
// to the stops from the margin, and past the last stop nowhere.
TEST(Reader, EpsonLinesWrapAtTheRightEdgeAndTabsStopAtTheStops) {
  const std::string long_line = Esc("l") + Chr(2) + std::string(78, 'x') + "yz";
  EXPECT_EQ(Lines(long_line, CommandSet::kEpson), "  " + std::string(78, 'x') + "\n  yz\n");
  EXPECT_EQ(Lines(Esc("D") + Chr(4) + Chr(9) + Chr(0) + "a\tb\tc\td", CommandSet::kEpson),
            "a   b    cd\n");
  EXPECT_EQ(Lines("a\tb", CommandSet::kEpson), "a       b\n");  // every eight columns
}

TEST(Reader, LaserJetTextLengthBreaksPagesAndTheResetEjects) {
  std::string lines;
  for (int n = 1; n <= 5; ++n) lines += std::to_string(n) + "\r\n";
  const preview::Document two_lines = Read(kLaserJetReset + Esc("&l2F") + lines);
  ASSERT_EQ(two_lines.pages.size(), 3u);
  EXPECT_EQ(two_lines.pages[2].runs[0].text, U"5");
  EXPECT_DOUBLE_EQ(two_lines.pages[2].runs[0].y, 0.5);  // at the top margin again
  // The top margin in lines; a form feed on an empty page still feeds it.
  const preview::Document top = Read(kLaserJetReset + Esc("&l6E") + "a\f\fb");
  ASSERT_EQ(top.pages.size(), 3u);
  EXPECT_DOUBLE_EQ(top.pages[0].runs[0].y, 1.0);
  EXPECT_TRUE(top.pages[1].runs.empty());
  EXPECT_EQ(Read(kLaserJetReset + "a" + kLaserJetReset + "b").pages.size(), 2u);
  EXPECT_EQ(Read(kLaserJetReset + kLaserJetReset + "b").pages.size(), 1u);
}

TEST(Reader, EpsonLabelOutlinesFromFormLengthAndTabStops) {
  const preview::Document doc = Read(g::kCurrentRecordThreeCopiesTwoAcross);
  const preview::Page& page = doc.pages[0];
  ASSERT_EQ(page.labels.size(), 44u);  // 22 forms of 3 lines, two columns used
  EXPECT_NEAR(page.labels[0].x, 0.25 + 0.5 - 0.08, 1e-9);
  EXPECT_NEAR(page.labels[1].x - page.labels[0].x, 1.2, 1e-9);
  EXPECT_NEAR(page.labels[0].width, 1.2, 1e-9);
  EXPECT_NEAR(page.labels[0].height, 0.5, 1e-9);
  EXPECT_NEAR(page.labels[2].y, 0.5, 1e-9);
  // The text sits half the gap below the label's top.
  EXPECT_NEAR(page.runs[1].y - page.labels[0].y, 1.0 / 12, 1e-9);
  EXPECT_EQ(Read(g::kMarkedTwoFiveNineTwoCopiesFourAcross).pages[0].labels.size(), 88u);
  EXPECT_TRUE(Read("Ann Lee\r\n").pages[0].labels.empty());  // no form length: not known
}

TEST(Reader, LaserJetLabelOutlinesFromTheColumnsOfEachRow) {
  const preview::Document doc = Read(g::kLaserJetSevenLabelsFourAcross);
  const auto& labels = doc.pages[0].labels;
  ASSERT_EQ(labels.size(), 7u);
  EXPECT_NEAR(labels[0].x, 0.25 + 0.5 - 0.08, 1e-9);
  EXPECT_NEAR(labels[0].width, 1.2, 1e-9);
  EXPECT_NEAR(labels[3].width, 1.2, 1e-9);
  // Six lines and the two between the rows shared: a line above and below.
  EXPECT_NEAR(labels[0].height, 8.0 / 6, 1e-9);
  EXPECT_NEAR(labels[0].y, 0.5 - 1.0 / 6, 1e-9);
  EXPECT_NEAR(labels[4].y - labels[0].y, 8.0 / 6, 1e-9);
}

// LaserJet labels of six lines and two between, one across, eight rows to a page of text
// length 64: a ninth label stands alone on the second page.
std::string NineLaserJetLabels() {
  std::string job = Esc("E") + Esc("&l0O") + Esc("(s10.00h12.0v") + Esc("&l64F");
  for (int n = 0; n < 9; ++n) {
    job += Esc("&a0L") + "L" + std::to_string(n) + Esc("9\r\n");
    for (int line = 2; line <= 6; ++line) job += Esc("&a0L") + Esc("9\r\n");
    job += "\r\n\r\n";
  }
  return job;
}

// Read page by page, a job gives the pages of its whole reading, in order and finished (their
// outlines, a row alone on its page sized as the rows before), and the reader keeps none.
TEST(Reader, ASinkIsHandedEachPageAsTheWholeReadingHasIt) {
  std::string rows;
  for (int n = 0; n < 30; ++n)
    rows += g::kCurrentRecordThreeCopiesTwoAcross.substr(g::kEpsonSetup.size());
  const std::pair<const char*, std::string> cases[] = {
      {"epson, three sheets", g::kEpsonSetup + rows},
      {"laserjet, thirteen pages", g::kLaserJetHundredLabels},
      {"laserjet, a row alone", NineLaserJetLabels()},
      {"laserjet, a blank page between", kLaserJetReset + "a\f\fb"},
      {"nothing", ""},
  };
  for (const auto& [name, job] : cases) {
    const CommandSet set = preview::TellCommandSet(job);
    const preview::Document whole = preview::ReadJob(job, set);
    std::vector<preview::Page> handed;
    const preview::PageSink sink = [&](preview::Page& page) { handed.push_back(page); };
    const preview::Document doc = preview::ReadJob(job, set, {}, &sink);
    EXPECT_TRUE(doc.pages.empty()) << name;
    ASSERT_EQ(handed.size(), whole.pages.size()) << name;
    for (size_t p = 0; p < handed.size(); ++p) {
      EXPECT_EQ(preview::DumpPage(handed[p], p + 1, 1, set),
                preview::DumpPage(whole.pages[p], p + 1, 1, set))
          << name << " page " << p + 1;
      EXPECT_EQ(handed[p].labels, whole.pages[p].labels) << name << " page " << p + 1;
      EXPECT_EQ(handed[p].paper, whole.pages[p].paper) << name << " page " << p + 1;
    }
  }
  // A page goes on as soon as the printer is past it, and so do the blank ones it passed.
  preview::Document held;
  preview::Filler fill(held);
  std::vector<preview::Page> handed;
  const preview::PageSink sink = [&](preview::Page& page) { handed.push_back(page); };
  fill.sink = &sink;
  ASSERT_TRUE(preview::PutChar(fill, U'a', 1, 1, {}));
  fill.page = 3;
  ASSERT_TRUE(preview::PutChar(fill, U'b', 1, 1, {}));
  ASSERT_EQ(handed.size(), 3u);
  EXPECT_EQ(handed[0].runs.size(), 1u);
  EXPECT_TRUE(handed[2].runs.empty());
  EXPECT_EQ(held.pages.size(), 1u);
  preview::FinishPages(fill);
  EXPECT_EQ(handed.size(), 4u);
  EXPECT_TRUE(held.pages.empty());
  // The lone row's labels are as high as the others: the gaps' share of the page before.
  const preview::Document nine = preview::ReadJob(NineLaserJetLabels(), CommandSet::kLaserJet);
  ASSERT_EQ(nine.pages.size(), 2u);
  ASSERT_EQ(nine.pages[1].labels.size(), 1u);
  EXPECT_NEAR(nine.pages[1].labels[0].height, nine.pages[0].labels[0].height, 1e-9);
}

// Paper fed without end is an error, not an allocation: pages are made for what is printed,
// and a count past the limit ends the reading.
TEST(Reader, ARunawayPageCountIsAnError) {
  const std::string feeds(preview::kMaxPages + 1, '\f');
  for (CommandSet set : {CommandSet::kEpson, CommandSet::kLaserJet}) {
    const preview::Document doc = preview::ReadJob("a" + feeds + "b", set);
    EXPECT_NE(doc.error, "");
    EXPECT_LE(doc.pages.size(), preview::kMaxPages);
  }
  EXPECT_EQ(Read(std::string(20000, '\n')).error, "");  // 303 sheets of nothing
}

}  // namespace
