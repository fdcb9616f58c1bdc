// The language file: its ten blocks, the rows it draws, and what a faulty file does.
#include "qvt/state/language.h"
#include "qvt/app/reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "langfile.h"
#include "platform/errors.h"
#include "platform/video.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"

namespace {

using qvttest::LangFile;

const char* const kName = "C:\\QVT\\QVT44.DIC";

class LanguageFile : public qvttest::ProgramTest {
 protected:
  // The bytes go through a real file on the test's drive, so the open, the item reader and the
  // close are covered along with the parsing.
  void Read(const std::string& bytes) {
    WriteFile("QVT/QVT44.DIC", bytes);
    qvt::ReadLanguageFile(kName);
  }
  void Read(const LangFile& file) { Read(file.Bytes()); }

  // Rows and columns count from 1, while a cell takes two bytes on the page, the character first
  // and its attribute second. At 80 columns, row 1, column 63 is byte 124. The count runs on in
  // memory, so a count that passes column 80 continues on the next row.
  static std::string Chars(int row, int col, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i)
      out += char(pc::video::Page()[((row - 1) * pc::video::kColumns + col - 1 + int(i)) * 2]);
    return out;
  }
  static int Attr(int row, int col) {
    return pc::video::Page()[((row - 1) * pc::video::kColumns + col - 1) * 2 + 1];
  }
};

TEST_F(LanguageFile, EveryBlockLandsInItsList) {
  Read(LangFile());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(qvt::LastFileName, kName);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0) << "slot 3 is closed again";

  EXPECT_EQ(qvt::MsgText[1], "First") << "the messages block replaces header text 1";
  EXPECT_EQ(qvt::MsgText[2], "Main");
  EXPECT_EQ(qvt::MsgText[3], "menu");
  EXPECT_EQ(qvt::MsgText[5], "Fifth");
  // The sentinel that ends the block is itself stored, as entry 0; a bare "00" leaves that entry
  // empty.
  EXPECT_EQ(qvt::MsgText[0], "");
  EXPECT_EQ(qvt::RecordText, "NAME  CITY");
  EXPECT_EQ(qvt::MonthNames, "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC");
  EXPECT_EQ(qvt::UiText[1], "One");
  EXPECT_EQ(qvt::UiText[200], "Last");

  for (int h = 1; h <= 38; ++h) {
    EXPECT_EQ(qvt::HelpIndex[h][0], "K" + LangFile::Two(h));
    EXPECT_EQ(qvt::HelpIndex[h][1], "000100000000");
  }
  for (int h = 1; h <= 47; ++h) {
    const qvt::FieldDef& f = qvt::FieldDefs[h];
    // Values differ from one field to the next and from one column to the next, so a shifted
    // record or two swapped numbers show up. Row 0, from fields 25, is stored as it stands,
    // without a range check.
    EXPECT_EQ(f.row, h % 25) << h;
    EXPECT_EQ(f.col, h + 1) << h;
    EXPECT_EQ(f.length, h + 2) << h;
    EXPECT_EQ(f.flags, h * 4) << h;
    EXPECT_EQ(f.day, 0) << h;
  }
  // This is the length of field 8, the first of the label lines: 8 + 2 = 10.
  EXPECT_EQ(qvt::LineFieldLength, 10);
  for (int b = 1; b <= 19; ++b) {
    EXPECT_EQ(qvt::ButtonDefs[b][1], b);
    EXPECT_EQ(qvt::ButtonDefs[b][2], b + 20);
    EXPECT_EQ(qvt::ButtonDefs[b][3], 9);
    // The negative number shows that the sign survives the reading.
    EXPECT_EQ(qvt::ButtonDefs[b][4], -b);
    EXPECT_EQ(qvt::ButtonDefs[b][5], 0) << "the option is not the file's";
    EXPECT_EQ(qvt::ButtonCaptions[b], " Button " + LangFile::Two(b) + " ");
  }
}

TEST_F(LanguageFile, DrawsTitleVersionAndHeaderRows) {
  // Colours and version must be set before the read, because the rows are drawn while the file is
  // being read.
  qvt::AttrText = 0x1F;
  qvt::AttrField = 0x4E;
  qvt::VersionText = "1.14 16 APR 93";
  // Stepping by two fills the character bytes and leaves the attributes alone, so an 'x' found
  // later marks a cell the reader did not write.
  for (int i = 0; i < pc::video::kPageBytes; i += 2) pc::video::Page()[i] = 'x';
  LangFile file;
  file.title = {"\"" + std::string(78, 'T') + "\""};
  file.header = {"\"C:\\QVT\\ADDRESS.LBL\"", "\"Header\"", "\"Heading\""};
  Read(file);

  EXPECT_EQ(Chars(1, 1, 62), std::string(62, 'T'));
  // The version's 14 characters take columns 63 to 76. Of the 78 T's, those at 77 and 78 stay
  // visible, and column 79 was not written.
  EXPECT_EQ(Chars(1, 63, 17), "1.14 16 APR 93TTx") << "the version goes over the title";
  EXPECT_EQ(Attr(1, 1), 0x1F);
  EXPECT_EQ(Attr(1, 76), 0x1F);

  // Message 2 from column 2 and message 3 from column 7 overwrite it; message 1 from column
  // 21 with 48 blanks after it, which run on into row 4. The messages block's own message 1
  // does not reach the screen.
  EXPECT_EQ(Chars(3, 1, 80),
            "xHeadeHeading" + std::string(7, 'x') + "C:\\QVT\\ADDRESS.LBL" + std::string(42, ' '));
  // Message 1 has 18 characters and ends at column 38. Its 48 blanks fill columns 39 to 80, which
  // takes 42, and the other 6 land at the start of row 4.
  EXPECT_EQ(Chars(4, 1, 7), "      x");
  EXPECT_NE(Attr(3, 1), 0x4E);
  // Columns 2 to 13 hold messages 2 and 3, and message 1 with its blanks runs from 21 on. The gap
  // from 14 to 20 must keep its old attribute.
  for (int col = 2; col <= 80; ++col)
    EXPECT_EQ(Attr(3, col) == 0x4E, col <= 13 || col >= 21) << col;
  EXPECT_EQ(qvt::MsgText[1], "First");
}

TEST_F(LanguageFile, FormTextRunsOnWhileItemsEndInTilde) {
  struct Case {
    std::vector<std::string> items;
    std::string record_text;
  };
  // One tilde at the end of an item is dropped and asks for another item; a tilde elsewhere is
  // text. "X~~" therefore gives "X~" and goes on, and the empty item after it ends the text.
  // Without quotes a comma separates items, while inside quotes commas and outer blanks are kept.
  const Case cases[] = {
      {{"\"AB~\"", "\"CD~\"", "\"EF\""}, "ABCDEF"},
      {{"AB~,CD~", "EF"}, "ABCDEF"},
      {{"\"WHOLE TEXT\""}, "WHOLE TEXT"},
      {{"\"A, B ~\"", "\"~\"", "\"~\"", "\" C \""}, "A, B  C "},
      {{"\"A~B\""}, "A~B"},
      {{"\"X~~\"", "\"\""}, "X~"},
  };
  for (const Case& c : cases) {
    qvt::ResetState();
    LangFile file;
    file.form = c.items;
    Read(file);
    EXPECT_EQ(qvt::RecordText, c.record_text) << file.form[0];
    // Reading one item too few or too many would put a piece of the form text, or a later block,
    // in the month names.
    EXPECT_EQ(qvt::MonthNames, file.months[0]) << "the next block starts after the form text";
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(LanguageFile, HelpIndexSplitsKeyAndPageList) {
  struct Case {
    std::string item, key, pages;
  };
  // The first three characters are the key, the fourth is skipped whatever it is, and the rest is
  // the page list. "ABCDE" gives "ABC" and "E", and an item shorter than three characters is all
  // key.
  const Case cases[] = {
      {"610 001234000000", "610", "001234000000"},
      {"\"2A :001234002000000000\"", "2A ", "001234002000000000"},
      {"\"XY\"", "XY", ""},
      {"\"ABCD\"", "ABC", ""},
      {"\"ABCDE\"", "ABC", "E"},
  };
  LangFile file;
  for (size_t i = 0; i < std::size(cases); ++i) file.help[i] = cases[i].item;
  Read(file);
  EXPECT_TRUE(errors.empty());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(qvt::HelpIndex[i + 1][0], cases[i].key) << cases[i].item;
    EXPECT_EQ(qvt::HelpIndex[i + 1][1], cases[i].pages) << cases[i].item;
  }
  EXPECT_EQ(qvt::HelpIndex[1][1].size(), 12u);
  // Just the first items were replaced, so the last default key in its place shows that odd items
  // do not shift the list.
  EXPECT_EQ(qvt::HelpIndex[38][0], "K38");
}

TEST_F(LanguageFile, NumberedBlocksAndTheirSentinels) {
  struct Case {
    std::vector<std::string> messages, texts;
    std::vector<std::pair<int, std::string>> msg_want, text_want;
  };
  // A message number takes two places and a text number three, and what follows is the text even
  // if it is a digit: "2009" is text 200 with "9". Number 0 ends the block after its own text is
  // stored.
  const Case cases[] = {
      {{"01First", "05Fifth", "00"},
       {"001One", "000"},
       {{1, "First"}, {5, "Fifth"}, {0, ""}, {2, "Main"}},
       {{1, "One"}, {0, ""}}},
      // A blank for a leading zero (quoted, or the reader skips it); the number's digits end
      // where the text begins.
      {{"\" 5Text\"", "54Top", "\" 7 quoted, kept \"", "00The end"},
       {"\" 42Answer\"", "\"  7Seven\"", "2009", "000zero"},
       {{5, "Text"}, {54, "Top"}, {7, " quoted, kept "}, {0, "The end"}},
       {{42, "Answer"}, {7, "Seven"}, {200, "9"}, {0, "zero"}}},
      // Given twice, the later text stays; message 2 and 3 replace the header texts.
      {{"09Old", "02Two", "09New", "03Three", " 0"},
       {"010a", "010b", "0 0"},
       {{9, "New"}, {2, "Two"}, {3, "Three"}, {0, ""}},
       {{10, "b"}, {0, ""}}},
      // Anything without a digit other than 0 in the number's place ends the block.
      {{"12Twelve", "AB rest"}, {"00012"}, {{12, "Twelve"}, {0, " rest"}}, {{0, "12"}}},
  };
  for (const Case& c : cases) {
    // The lists are reset between cases, so a text left by the case before cannot satisfy a check.
    qvt::ResetState();
    LangFile file;
    file.messages = c.messages;
    file.texts = c.texts;
    Read(file);
    for (const auto& [n, text] : c.msg_want) EXPECT_EQ(qvt::MsgText[n], text) << n;
    for (const auto& [n, text] : c.text_want) EXPECT_EQ(qvt::UiText[n], text) << n;
    // Button 19 has column 19 + 20 = 39 in the default file. A block that ended too early or too
    // late would put other items here.
    EXPECT_EQ(qvt::ButtonDefs[19][2], 39) << "the buttons follow the texts";
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(LanguageFile, NumberOutsideItsListRaises9AndStoresNothing) {
  GoOnAfterErrors();
  struct Case {
    std::vector<std::string> messages, texts;
  };
  // The numbers lie just outside the lists at both ends: 55 is the last message and 200 the last
  // text, and "-1" and "-01" both read as -1.
  const Case cases[] = {
      {{"56Too far", "00"}, {"000"}},
      {{"-1Negative", "00"}, {"000"}},
      {{"00"}, {"201Too far", "000"}},
      {{"00"}, {"-01Negative", "000"}},
  };
  for (const Case& c : cases) {
    qvt::ResetState();
    errors.clear();
    LangFile file;
    file.messages = c.messages;
    file.texts = c.texts;
    Read(file);
    EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrSubscript}) << file.messages[0];
    // The lists must keep their size; growing one to take the number would hide the error.
    EXPECT_EQ(qvt::MsgText.size(), size_t(qvt::kMessages));
    EXPECT_EQ(qvt::UiText.size(), size_t(qvt::kTexts));
    EXPECT_EQ(qvt::ButtonCaptions[19], " Button 19 ") << "a handler that goes on reads on";
  }
}

TEST_F(LanguageFile, FileEndingAnywhereRaises62Once) {
  GoOnAfterErrors();
  const std::vector<std::string> lines = LangFile().Lines();
  // The tail is what follows the last caption. It is left out of the count because a file cut
  // there is still complete.
  const size_t complete = lines.size() - LangFile().tail.size();
  // Count 0 writes an empty file, which exists and so raises 62 like the other cuts, not 53.
  for (size_t count = 0; count < complete; ++count) {
    qvt::ResetState();
    errors.clear();
    Read(LangFile::Join(lines, count));
    // One error is expected however many blocks are still unread, so the reader must give up at
    // the first failed read and close the slot.
    EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrInputPastEnd}) << count << " lines";
    EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0) << count << " lines";
  }
  errors.clear();
  Read(LangFile::Join(lines, complete));
  EXPECT_TRUE(errors.empty()) << "nothing is read after the last caption";
  // Cut inside a line: the items before the cut are read, the rest of the lists stay empty.
  std::string bytes = LangFile().Bytes();
  // Four characters from here are "001O", so text 1 is stored as "O" and the error comes with the
  // next item.
  size_t cut = bytes.find("001One");
  qvt::ResetState();
  errors.clear();
  Read(bytes.substr(0, cut + 4));
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrInputPastEnd});
  EXPECT_EQ(qvt::MsgText[5], "Fifth");
  EXPECT_EQ(qvt::UiText[1], "O");
  EXPECT_EQ(qvt::ButtonDefs[1][1], 0);
  EXPECT_EQ(qvt::ButtonCaptions[1], "");
}

TEST_F(LanguageFile, MissingFileRaises53AndNamesIt) {
  GoOnAfterErrors();
  qvt::ReadLanguageFile(kName);
  EXPECT_EQ(errors, std::vector<int16_t>{pc::kErrFileNotFound});
  // The name is recorded even though the open fails, so it is there for whoever reports the error.
  EXPECT_EQ(qvt::LastFileName, kName);
  EXPECT_EQ(qvt::FileMode(qvt::kSlotConfig), 0);
}

TEST_F(LanguageFile, SlotLeftOpenForReadingStillGetsTheLanguageFile) {
  WriteFile("QVT/OTHER.TXT", "\"not the language file\"\r\n");
  // The slot stays open on purpose. Items taken from this file would give wrong texts, and an open
  // refused because the slot is in use would show up in the error list.
  qvt::FileOpen(qvt::kSlotConfig, qvt::kModeRead, "C:\\QVT\\OTHER.TXT", 4096);
  Read(LangFile());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(qvt::MsgText[2], "Main");
}

}  // namespace
