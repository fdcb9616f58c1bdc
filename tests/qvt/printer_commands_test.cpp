// The bytes of the command sets: style words and their Epson strings, style marks and
// national characters in label lines for both printers, column prefixes, and the Epson and
// LaserJet initialisation as it reaches the port.
#include <gtest/gtest.h>

#include <string>

#include "printer_fixture.h"
#include "qvt/printer/printersetup.h"
#include "qvt/printer/styles.h"
#include "qvt/printer/translate.h"

namespace {

using qvttest::Chr;
using qvttest::Esc;

TEST(StyleWords, EachCodeGivesItsWordAndCodesBetweenTheRangesNone) {
  const struct {
    int16_t code, word;
  } cases[] = {{0, 0},       {16, 56}, {17, -1},     {19, -1},     {20, 0x0400},
               {36, 0x0438}, {37, -1}, {45, 0x0210}, {61, 0x0101}, {80, 0x0800},
               {96, 0x0838}, {97, -1}, {-1, -1},     {100, -1}};
  for (const auto& c : cases) EXPECT_EQ(qvt::StyleWordOf(c.code), c.word) << c.code;
}

TEST(StyleWords, TheHighestFlagChoosesTheAttributes) {
  EXPECT_EQ(qvt::StyleSequence(0x0101), Esc("!") + Chr(1) + Esc("4") + Esc("-") + Chr(1));
  EXPECT_EQ(qvt::StyleSequence(0x0601), Esc("!") + Chr(1) + Esc("4"));  // 4 wins over 2
  EXPECT_EQ(qvt::StyleSequence(0x0238), Esc("!") + Chr(56) + Esc("-") + Chr(1));
  EXPECT_EQ(qvt::StyleSequence(0x0810), Esc("!") + Chr(16));  // landscape: nothing on Epson
}

class StyleMarks : public qvttest::ProgramTest {};

// The Epson strings of the style words the marks below name, written out.
const std::string kCondensed = Esc("!") + Chr(4);              // 0x0004, the run's word
const std::string kPica = Esc("!") + Chr(0);                   // code 00
const std::string kItalicPica = Esc("!") + Chr(0) + Esc("4");  // code 20
const std::string kUnderlinedDoubleStrike = Esc("!") + Chr(16) + Esc("-") + Chr(1);  // code 45
const std::string kEliteItalicUnderlined = Esc("!") + Chr(1) + Esc("4") + Esc("-") + Chr(1);  // 61

// Each line with the run's style word 0x0004 for the reset mark: what it becomes, and whether
// it posts message 50. A wrong mark stops the translation there: the rest stays as typed.
TEST_F(StyleMarks, MarksBecomeEpsonStringsAndWrongOnesPostMessage50) {
  const struct {
    const char* name;
    std::string line, printed;
    bool wrong;
  } cases[] = {
      {"reset mark", "A~~B", "A" + kCondensed + "B", false},
      {"style code", "~45x~00y", kUnderlinedDoubleStrike + "x" + kPica + "y", false},
      {"no mark", "Plain text", "Plain text", false},
      {"empty line", "", "", false},
      {"single digit at the end", "A~1", "A~1", true},
      {"mark at the very end", "AB~", "AB~", true},
      {"letter after the tilde", "~A1", "~A1", true},
      {"code that names no style", "x~17y", "x~17y", true},
      {"three tildes", "~~~", kCondensed + "~", true},
      {"one digit", "~9", "~9", true},
      {"marks before the wrong one are done", "~61a~7b~~", kEliteItalicUnderlined + "a~7b~~", true},
  };
  for (const auto& c : cases) {
    qvt::MsgNum = 0;
    EXPECT_EQ(qvt::ApplyStyleMarks(c.line, 0x0004), c.printed) << c.name;
    EXPECT_EQ(qvt::MsgNum, c.wrong ? 50 : 0) << c.name;
  }
}

TEST_F(StyleMarks, AValidMarkIsDoneWhileMessage50IsStillPending) {
  qvt::MsgNum = 50;
  EXPECT_EQ(qvt::ApplyStyleMarks("~20", 0), kItalicPica);
}

TEST_F(StyleMarks, PrintedLengthLeavesOutTheValidMarks) {
  EXPECT_EQ(qvt::PrintedLength("A~~B~45C", 0), 3);
  EXPECT_EQ(qvt::PrintedLength("A~45B~9C", 0), 5);  // from the wrong mark on all of it prints
  EXPECT_EQ(qvt::PrintedLength("", 0), 0);
}

// On the Epson.
TEST_F(StyleMarks, NationalCharactersSwitchSetForOneCharacter) {
  EXPECT_EQ(qvt::TranslateForPrinter("G\x81n", 0), "G" + print_goldens::kGermanSmallU + "n");
  EXPECT_EQ(qvt::TranslateForPrinter("\x9c\xed", 0), print_goldens::kPoundAndDanishO);
  // Bytes the table does not hold, control bytes among them, pass as they are.
  EXPECT_EQ(qvt::TranslateForPrinter(std::string("\x80\x01\x0c\xff", 4), 0),
            std::string("\x80\x01\x0c\xff", 4));
  // The marks first, then the characters: a style mark next to a national character.
  EXPECT_EQ(qvt::TranslateForPrinter("~20\x84", 0),
            kItalicPica + Esc("R") + Chr(2) + Chr(123) + Esc("R") + Chr(0));
}

// The LaserJet has no international sets: it is sent each national character as its code in
// the symbol set in force, in PC-8 the code page 437 byte itself. Roman-8 has no peseta sign.
TEST_F(StyleMarks, LaserJetSendsEachNationalCharacterInTheSymbolSetInForce) {
  const struct {
    const char* name;
    uint8_t cp437, roman8;
  } cases[] = {
      {"u umlaut", 0x81, 0xCF},
      {"e acute", 0x82, 0xC5},
      {"a umlaut", 0x84, 0xCC},
      {"a grave", 0x85, 0xC8},
      {"a ring", 0x86, 0xD4},
      {"c cedilla", 0x87, 0xB5},
      {"e grave", 0x8A, 0xC9},
      {"A umlaut", 0x8E, 0xD8},
      {"A ring", 0x8F, 0xD0},
      {"ae", 0x91, 0xD7},
      {"AE", 0x92, 0xD3},
      {"o umlaut", 0x94, 0xCE},
      {"u grave", 0x97, 0xCB},
      {"O umlaut", 0x99, 0xDA},
      {"U umlaut", 0x9A, 0xDB},
      {"pound sign", 0x9C, 0xBB},
      {"yen sign", 0x9D, 0xBC},
      {"peseta sign", 0x9E, 'P'},
      {"N tilde", 0xA5, 0xB6},
      {"inverted question mark", 0xA8, 0xB9},
      {"inverted exclamation mark", 0xAD, 0xB8},
      {"sharp s", 0xE1, 0xDE},
      {"O slash", 0xED, 0xD2},
      {"degree sign", 0xF8, 0xB3},
  };
  qvt::PrinterType = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = "[" + Chr(c.cp437) + "[";
    qvt::SymbolSetInForce = qvt::SymbolSet::kPc8;
    EXPECT_EQ(qvt::TranslateForPrinter(line, 0), line);
    qvt::SymbolSetInForce = qvt::SymbolSet::kRoman8;
    EXPECT_EQ(qvt::TranslateForPrinter(line, 0), "[" + Chr(c.roman8) + "[");
  }
  // Bytes the table does not hold go as they are in either set.
  const std::string others("\x80\x01\xE0\xFF", 4);
  EXPECT_EQ(qvt::TranslateForPrinter(others, 0), others);
}

// The LaserJet strings of the styles the marks below name, written out: code 61 (0x0101), code
// 29 (0x0418, italic) and code 89 (0x0818, landscape, which a mark cannot turn the page to).
const std::string kLaserJetBoldUnderlined = Esc("(10U") + Esc("(s0P") + Esc("(s10.00h12.0v") +
                                            Esc("(s0S") + Esc("(s3B") + Esc("(s3T") + Esc("&d3D");
const std::string kLaserJetItalicCourier = Esc("(8U") + Esc("(s0P") + Esc("(s10.00h12.0v") +
                                           Esc("(s1S") + Esc("(s0B") + Esc("(s1T") + Esc("&d@");
const std::string kLaserJetCourier = Esc("(8U") + Esc("(s0P") + Esc("(s10.00h12.0v") + Esc("(s0S") +
                                     Esc("(s0B") + Esc("(s1T") + Esc("&d@");

// A mark sends the LaserJet the font and underline of its style, and the symbol set it chooses
// holds for the characters behind it, on the lines after it too, until a mark chooses another.
TEST_F(StyleMarks, LaserJetMarksSendTheirFontAndChooseTheSymbolSet) {
  const std::string& gothic = print_goldens::kLaserJetLetterGothicMark;  // code 05, Roman-8
  qvt::PrinterType = 1;
  EXPECT_EQ(qvt::TranslateForPrinter("~61M\x81ller", 0), kLaserJetBoldUnderlined + "M\x81ller");
  EXPECT_EQ(qvt::TranslateForPrinter("\x81~05\x81", 0), "\x81" + gothic + "\xCF");
  EXPECT_EQ(qvt::TranslateForPrinter("Stra" + Chr(0xE1) + "e", 0), "Stra" + Chr(0xDE) + "e");
  // "~~" takes the run's style, here PC-8 again.
  EXPECT_EQ(qvt::TranslateForPrinter("~~\xE1", 0x0101), kLaserJetBoldUnderlined + "\xE1");
  EXPECT_EQ(qvt::TranslateForPrinter("~29\x81", 0), kLaserJetItalicCourier + "\xCF");
  EXPECT_EQ(qvt::TranslateForPrinter("~89\x81", 0), kLaserJetCourier + "\xCF");
  // A wrong mark leaves the rest as typed, its characters in the set in force.
  qvt::MsgNum = 0;
  EXPECT_EQ(qvt::TranslateForPrinter("~00\x81~17\x81", 0),
            Esc("(10U") + Esc("(s0P") + Esc("(s10.00h12.0v") + Esc("(s0S") + Esc("(s0B") +
                Esc("(s3T") + Esc("&d@") + "\x81~17\x81");
  EXPECT_EQ(qvt::MsgNum, 50);
}

class CommandSets : public qvttest::SimPrinterTest {
 protected:
  void SetUp() override {
    SimPrinterTest::SetUp();
    format.LabelWidth = 30;
    format.LinesPerLabel = 6;
    format.LeftMargin = 5;
    format.LineGap = 2;
    format.ColumnGap = 2;
    format.Copies = 1;
    format.StyleWord = 0x0101;
    format.LabelsAcross = 4;
    qvt::PrintChannel = qvt::OpenPrintChannel();
    ASSERT_NE(qvt::PrintChannel, 0);
  }
  qvt::LabelFormatRecord format;
};

TEST_F(CommandSets, LaserJetColumnsStandAtTheirCharacterColumns) {
  qvt::PrinterType = 1;
  qvt::PreparePositions(format);
  for (size_t k = 1; k <= 4; ++k)
    EXPECT_EQ(qvt::ColumnPrefix[k], print_goldens::kLaserJetColumnPrefixes[k - 1]);
  EXPECT_EQ(qvt::LineEnd, print_goldens::kLaserJetLineEnd);
}

TEST_F(CommandSets, EpsonColumnsTabOnlyWithAGap) {
  qvt::PrinterType = 0;
  qvt::PreparePositions(format);
  EXPECT_EQ(qvt::ColumnPrefix[1], "");
  for (int k = 2; k <= 4; ++k) EXPECT_EQ(qvt::ColumnPrefix[size_t(k)], "\t");
  EXPECT_EQ(qvt::LineEnd, "\r\n");
  format.ColumnGap = 0;
  qvt::PreparePositions(format);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(qvt::ColumnPrefix[size_t(k)], "");
}

// Straight on the port the Epson set-up ends with the probe's blank and backspace.
TEST_F(CommandSets, EpsonSetupOnThePort) {
  qvt::PrinterType = 0;
  EXPECT_EQ(qvt::PrinterSetup(qvt::PrintChannel, format, 0), 0);
  EXPECT_EQ(Received(), print_goldens::kEpsonEliteItalicUnderlinedSetup);
}

// Without attribute flags there is no attribute string.
TEST_F(CommandSets, EpsonSetupWithoutAttributes) {
  qvt::PrinterType = 0;
  format.StyleWord = 0x0010;
  format.LineGap = 0;
  EXPECT_EQ(qvt::PrinterSetup(qvt::PrintChannel, format, 0), 0);
  EXPECT_EQ(Received(), Esc("@") + Esc("l") + Chr(5) + Esc("!") + Chr(16) + Esc("R") + Chr(0) +
                            Esc("D") + Chr(32) + Chr(64) + Chr(96) + Chr(0) + Esc("C") + Chr(6) +
                            Esc("N") + Chr(0) + " \b");
}

// The tab stops of columns 2-4 are bytes: a stop up to 255 is sent, one past it left out, and
// the columns that would need it are refused before printing.
TEST_F(CommandSets, EpsonTabStopsAreTheOnesThatFitAByte) {
  qvt::PrinterType = 0;
  const struct {
    int16_t width, gap;
    std::string stops;
    int16_t most_across;
  } cases[] = {
      {30, 2, Chr(32) + Chr(64) + Chr(96), 4},
      {60, 25, Chr(85) + Chr(170) + Chr(255), 4},  // the last stop exactly 255
      {60, 26, Chr(86) + Chr(172), 3},
      {60, 30, Chr(90) + Chr(180), 3},
      {1, 99, Chr(100) + Chr(200), 3},
      {60, 68, Chr(128), 2},
      {60, 99, Chr(159), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " + " << c.gap);
    format.LabelWidth = c.width;
    format.ColumnGap = c.gap;
    Printer().received.clear();
    EXPECT_EQ(qvt::PrinterSetup(qvt::PrintChannel, format, 0), 0);
    const size_t at = Received().find(Esc("D"));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(Received().substr(at, 2 + c.stops.size() + 1), Esc("D") + c.stops + Chr(0));
    for (int16_t across = 1; across <= 4; ++across)
      EXPECT_EQ(qvt::ColumnsFit(format, across), across <= c.most_across) << across;
  }
  // The LaserJet places its columns by number: any format fits.
  qvt::PrinterType = 1;
  EXPECT_TRUE(qvt::ColumnsFit(format, 4));
}

TEST_F(CommandSets, LaserJetSetupTakesMarginAndMotionFromTheCommandLine) {
  qvt::PrinterType = 1;
  qvt::CommandLine = "/LJ /M3 /V7.5";
  EXPECT_EQ(qvt::PrinterSetup(qvt::PrintChannel, format, 64), 0);
  EXPECT_EQ(Received(), print_goldens::kLaserJetBoldUnderlinedSetup);
}

// "/M" carries one character and "/V" up to five, each ending early at a blank or at the next
// option; the two strings follow the reset, margin first, whatever the order on the line.
TEST_F(CommandSets, MarginAndMotionTakeTheirValuesUpToTheNextBlankOrOption) {
  qvt::PrinterType = 1;
  const struct {
    const char* line;
    std::string sent;
  } cases[] = {
      {"/LJ", ""},
      {"/LJ /M3 /V7.5", Esc("&l3E") + Esc("&l7.5C")},
      {"/LJ /V6 /M2", Esc("&l2E") + Esc("&l6C")},
      {"/LJ/V6/M2", Esc("&l2E") + Esc("&l6C")},
      {"/V6/LJ", Esc("&l6C")},
      {"/LJ /V123456", Esc("&l12345C")},
      {"/LJ /M12", Esc("&l1E")},
      {"/LJ /M /V8", Esc("&lE") + Esc("&l8C")},
      {"/LJ /V", Esc("&lC")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    qvt::CommandLine = c.line;
    Printer().received.clear();
    EXPECT_EQ(qvt::PrinterSetup(qvt::PrintChannel, format, 64), 0);
    EXPECT_EQ(Received().substr(0, 2 + c.sent.size() + 5), Esc("E") + c.sent + Esc("&l0O"));
  }
}

// Landscape, italic and the font row of the low byte.
TEST_F(CommandSets, LaserJetLandscapeItalicFont) {
  qvt::PrinterType = 1;
  qvt::CommandLine = "/LJ/V123456";
  format.StyleWord = 0x0C18;  // landscape italic, low byte 24
  EXPECT_EQ(qvt::PrinterSetup(qvt::PrintChannel, format, 40), 0);
  EXPECT_EQ(Received(), print_goldens::kLaserJetLandscapeItalicSetup);
}

// The LaserJet's set-up chooses the symbol set of the run's style for the run's characters;
// the Epson's leaves it.
TEST_F(CommandSets, LaserJetSetupChoosesTheSymbolSetOfTheRunsStyle) {
  const struct {
    int16_t type, word;
    qvt::SymbolSet before, after;
  } cases[] = {
      {1, 0x0101, qvt::SymbolSet::kRoman8, qvt::SymbolSet::kPc8},
      {1, 0x0C18, qvt::SymbolSet::kPc8, qvt::SymbolSet::kRoman8},
      {0, 0x0C18, qvt::SymbolSet::kPc8, qvt::SymbolSet::kPc8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << ": " << c.word);
    qvt::PrinterType = c.type;
    qvt::SymbolSetInForce = c.before;
    format.StyleWord = c.word;
    EXPECT_EQ(qvt::PrinterSetup(qvt::PrintChannel, format, 40), 0);
    EXPECT_EQ(qvt::SymbolSetInForce, c.after);
  }
}

// A failed string ends the set-up: the strings after it are not sent.
TEST_F(CommandSets, SetupStopsAtTheFirstFailedString) {
  qvt::PrinterType = 0;
  Printer().paper_out_after = 4;  // ESC "@" and two bytes of the margin go out
  EXPECT_EQ(qvt::PrinterSetup(qvt::PrintChannel, format, 0), -1);
  EXPECT_EQ(Received(), Esc("@") + Esc("l"));
}

}  // namespace
