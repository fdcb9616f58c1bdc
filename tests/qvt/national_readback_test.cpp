// The national characters as the Epson prints them: every byte above 127 of a label line goes
// through the translation and is read back by the print preview's Epson, with its own tables
// of the international sets.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "preview/reader.h"
#include "qvt/printer/translate.h"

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

}  // namespace
