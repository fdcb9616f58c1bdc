// The written forms of a label list: the quoting, escaping and folding other programs rely on.
#include "labeltool/forms.h"

#include <gtest/gtest.h>

namespace labeltool {
namespace {

LabelList OneLabel(const std::string& key, bool marked, std::vector<std::string> lines) {
  LabelList list;
  list.lines = lines.size();
  list.labels.push_back({key, marked, std::move(lines)});
  return list;
}

TEST(CsvText, QuotesOnlyTheFieldsThatNeedIt) {
  struct Case {
    std::string field, written;
  } cases[] = {
      {"plain text", "plain text"},
      {"", ""},
      {"Unit 4, Riverside", "\"Unit 4, Riverside\""},
      {"The \"Old\" Mill", "\"The \"\"Old\"\" Mill\""},
      {"\"", "\"\"\"\""},
      {"one\rtwo", "\"one\rtwo\""},
      {"one\ntwo", "\"one\ntwo\""},
      {"semi;colon 'apostrophe'", "semi;colon 'apostrophe'"},
      {" blanks kept ", " blanks kept "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvText(OneLabel(c.field, true, {c.field})),
              "key,marked,line1\r\n" + c.written + ",yes," + c.written + "\r\n")
        << c.field;
  }
}

TEST(CsvText, EveryRowHasTheListsLineCount) {
  LabelList list = OneLabel("A", false, {"x", "", ""});
  list.labels.push_back({"B", true, {"", "", "z"}});
  EXPECT_EQ(CsvText(list), "key,marked,line1,line2,line3\r\nA,no,x,,\r\nB,yes,,,z\r\n");
  EXPECT_EQ(CsvText(LabelList{{}, 2}), "key,marked,line1,line2\r\n");
}

TEST(VcardText, EscapesValuesAndLeavesEmptyTrailingLinesOut) {
  const LabelList list =
      OneLabel("SMITH, J", false, {"Mr John Smith; Esq.", "", "C:\\Back", "Leeds", "", ""});
  EXPECT_EQ(VcardText(list),
            "BEGIN:VCARD\r\nVERSION:4.0\r\n"
            "FN:Mr John Smith\\; Esq.\r\n"
            "ADR:;;\\nC:\\\\Back\\nLeeds;;;;\r\n"
            "X-QVT-KEY:SMITH\\, J\r\n"
            "X-QVT-MARKED:no\r\n"
            "END:VCARD\r\n");
  EXPECT_NE(VcardText(OneLabel("K", true, {"Only a name", "", ""})).find("\r\nADR:;;;;;;\r\n"),
            std::string::npos);
}

// The physical lines of a vCard text without their CR LF.
std::vector<std::string> PhysicalLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(VcardText, FoldsAt75OctetsBetweenWholeCharacters) {
  // "FN:" and a name of 72 octets fill a line exactly; one more octet folds. Two-byte
  // characters from an odd offset put a character across the 75th octet.
  struct Case {
    std::string name;
  } cases[] = {
      {std::string(72, 'a')},
      {std::string(73, 'a')},
      {std::string(200, 'b')},
      {"a" +
       [] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += "\xC3\xBC";  // ü
         return s;
       }()},
      {[] {
        std::string s;
        for (int i = 0; i < 40; ++i) s += "\xE2\x95\x94";  // ╔
        return s;
      }()},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = PhysicalLines(VcardText(OneLabel("K", false, {c.name})));
    std::string unfolded;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 75u) << c.name;
      if (i > 0 && lines[i].starts_with(" ")) {
        ASSERT_FALSE(unfolded.empty());
        unfolded += lines[i].substr(1);
        // A continuation never begins inside a character.
        EXPECT_NE(uint8_t(lines[i][1]) & 0xC0, 0x80) << c.name;
      } else {
        unfolded += (i > 0 ? "\n" : "") + lines[i];
      }
    }
    EXPECT_NE(unfolded.find("\nFN:" + c.name + "\n"), std::string::npos) << c.name;
  }
  EXPECT_EQ(PhysicalLines(VcardText(OneLabel("K", false, {std::string(72, 'a')})))[2],
            "FN:" + std::string(72, 'a'));
}

TEST(JsonText, EscapesQuotesBackslashesAndControlCharacters) {
  LabelList list = OneLabel("\"Q\"", true, {"a\\b", std::string("\x01\x1F\t", 3), "\xC3\xA4 \x7F"});
  list.labels.push_back({"Z", false, {"", "", ""}});
  EXPECT_EQ(JsonText(list),
            "[\n"
            "{\"key\": \"\\\"Q\\\"\", \"marked\": true, \"lines\": [\"a\\\\b\", "
            "\"\\u0001\\u001F\\u0009\", \"\xC3\xA4 \x7F\"]},\n"
            "{\"key\": \"Z\", \"marked\": false, \"lines\": [\"\", \"\", \"\"]}\n"
            "]\n");
  EXPECT_EQ(JsonText(LabelList{}), "[\n]\n");
}

TEST(ListText, MarkKeyAndTheLinesInUse) {
  LabelList list = OneLabel("SMITH, J", true, {"Mr John Smith", "", "Leeds", "", ""});
  list.labels.push_back({"EMPTY", false, {"", "", "", "", ""}});
  EXPECT_EQ(ListText(list), "* SMITH, J: Mr John Smith /  / Leeds\n  EMPTY:\n");
}

// A label's control codes are listed as the glyphs QVT's screen shows: an escape sequence in
// a label cannot clear or retitle the terminal the listing is read on.
TEST(ListText, ControlCodesAreTheirGlyphs) {
  const LabelList list = OneLabel("K\x07", false, {"\x1B[2J\x1B]0;x\x07", "a\x7F\x01" "b"});
  EXPECT_EQ(ListText(list), "  K\u2022: \u2190[2J\u2190]0;x\u2022 / a\u2302\u263Ab\n");
}

}  // namespace
}  // namespace labeltool
