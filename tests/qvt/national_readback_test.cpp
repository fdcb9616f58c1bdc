// The national characters as the printers print them: every byte above 127 of a label line
// goes through the translation and is read back by the print preview's Epson, with its own
// tables of the international sets, and the national characters by its LaserJet, with its own
// PC-8 and Roman-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "preview/reader.h"
#include "qvt/printer/translate.h"
#include "qvt/state/state.h"
#include "tests/print_goldens.h"

namespace {

// The text a job puts on its first page, its runs one after the other.
std::u32string Printed(const std::string& job) {
  const preview::Document doc = preview::ReadEpson(job);
  std::u32string text;
  for (const preview::TextRun& run : doc.pages.at(0).runs) text += run.text;
  return text;
}

// The 24 characters that are sent in an international set; every other byte goes as it is and
// the Epson prints it from its graphics table, code page 437.
const std::string kSwitched =
    "\x81\x82\x84\x85\x86\x87\x8A\x8E\x8F\x91\x92\x94\x97\x99\x9A\x9C\x9D\x9E\xA5\xA8\xAD\xE1\xED"
    "\xF8";

// Each byte between two "[", which the USA set prints as itself: the character comes out as
// the code page shows it, and the set switched for it is the USA set again behind it. No set
// has the Greek phi of 0xED; the Danish O slash stands in for it.
TEST(NationalCharacters, EveryByteAbove127ReadsBackAsItsCharacter) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
    const char32_t shown = byte == 0xED ? U'\u00D8' : pc::cp437::ToUnicode(uint8_t(byte));
    const std::string line = std::string("[") + char(byte) + "[";
    const std::string sent = qvt::TranslateForPrinter(line, 0);
    EXPECT_EQ(Printed(sent), std::u32string(U"[") + shown + U"[");
    EXPECT_EQ(sent != line, kSwitched.find(char(byte)) != std::string::npos);
  }
}

// The lines of text a LaserJet job puts on its first page, top to bottom.
std::vector<std::u32string> LaserJetLines(const std::string& job) {
  const preview::Document doc = preview::ReadLaserJet(job);
  EXPECT_EQ(doc.unknown, 0);
  std::vector<std::u32string> lines;
  double y = -1;
  for (const preview::TextRun& run : doc.pages.at(0).runs) {
    if (lines.empty() || run.y != y) lines.emplace_back();
    lines.back() += run.text;
    y = run.y;
  }
  return lines;
}

// The label lines, each translated in turn, on the LaserJet after its reset.
std::string LaserJetJob(const std::vector<std::string>& lines) {
  std::string job =
      "\x1b"
      "E";
  for (const std::string& line : lines) job += qvt::TranslateForPrinter(line, 0) + "\r\n";
  return job;
}

class LaserJetLetters : public testing::Test {
 protected:
  void SetUp() override { qvt::PrinterType = 1; }
  void TearDown() override {
    qvt::PrinterType = 0;
    qvt::SymbolSetInForce = qvt::SymbolSet::kPc8;
  }
};

// Each national character between two "[" after a mark that chooses PC-8 (style 00) or
// Roman-8 (style 05): it comes out as the code page shows it. Roman-8 has no peseta sign and
// prints its "P"; it has the O slash the Epson prints for 437's 0xED, which PC-8 prints as
// the code page's phi.
TEST_F(LaserJetLetters, EachNationalCharacterReadsBackInEitherSymbolSet) {
  for (char byte : kSwitched) {
    const char32_t shown = pc::cp437::ToUnicode(uint8_t(byte));
    const std::string line = std::string("[") + byte + "[";
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(uint8_t(byte)));
    EXPECT_EQ(LaserJetLines(LaserJetJob({"~00" + line})),
              std::vector<std::u32string>{std::u32string(U"[") + shown + U"["});
    const char32_t roman8 = byte == '\x9E' ? U'P' : byte == '\xED' ? U'\u00D8' : shown;
    EXPECT_EQ(LaserJetLines(LaserJetJob({"~05" + line})),
              std::vector<std::u32string>{std::u32string(U"[") + roman8 + U"["});
  }
}

// A German address in either symbol set, and with a mark that switches the set for the lines
// after it; and the print run's job of such labels.
TEST_F(LaserJetLetters, MullerAndSchillerstrasseReadBackAsTyped) {
  const std::string muller = "M\x81ller", street = "Schillerstra" + print_goldens::Chr(0xE1) + "e";
  const std::vector<std::u32string> address = {U"Müller", U"Schillerstraße"};
  const struct {
    const char* name;
    std::string job;
    std::vector<std::u32string> printed;
  } cases[] = {
      {"PC-8", LaserJetJob({"~00" + muller, street}), address},
      {"Roman-8", LaserJetJob({"~05" + muller, street}), address},
      {"Roman-8, then a mark for PC-8",
       LaserJetJob({"~05" + muller, "~00" + street, muller}),
       {U"Müller", U"Schillerstraße", U"Müller"}},
      {"PC-8, then a mark for Roman-8",
       LaserJetJob({"~00" + muller, "~05" + street, muller}),
       {U"Müller", U"Schillerstraße", U"Müller"}},
      {"the print run's job",
       print_goldens::kLaserJetGermanLettersAndAMark,
       {U"Müller", U"Schillerstraße", U"Müller", U"Schillerstraße"}},
  };
  for (const auto& c : cases) EXPECT_EQ(LaserJetLines(c.job), c.printed) << c.name;
}

}  // namespace
