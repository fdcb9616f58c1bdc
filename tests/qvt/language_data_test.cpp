// The shipped language files and configuration, as the build makes them: every text and message
// the program shows exists and fits its place, every form field sits in its panel on free cells,
// the buttons fit their captions, and QVT.CFG keeps its fixed bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/video.h"
#include "qvt/state/config.h"
#include "qvt/state/language.h"
#include "qvt/state/state.h"

namespace {

const std::string kBuilt = std::string(TEST_BINARY_DIR) + "/data/";

std::string Built(const std::string& name) {
  std::ifstream in(kBuilt + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == '~')
      pieces.emplace_back();
    else
      pieces.back().push_back(c);
  }
  return pieces;
}

// A text drawn at a place: from row and column on, up to lines rows (ShowText), none of them
// beyond column last. Number 0 is a block the screen draws itself (a list, a frame, a counter):
// width columns on lines rows, all of them occupied.
struct Drawn {
  int text, row, col, last, lines = 1;
};
// A title centred on the top row of a panel, between texts 12 and 14.
constexpr int kTitle = -1;

struct Rect {
  int top, left, bottom, right;
  bool Holds(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
};

// One screen or pop-up: where its fields may lie, what it writes, and its fields.
struct Screen {
  const char* name;
  Rect inside;
  std::vector<Drawn> drawn;
  std::vector<int> fields;
  std::vector<int> titles = {};
};

// Panels drawn with PANEL keep their frame on the outer rows and columns; their fields lie inside.
Rect Inner(int top, int left, int bottom, int right) {
  return {top + 1, left + 1, bottom - 1, right - 1};
}

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"main menu", Inner(20, 3, 23, 79), {{7, 20, 5, 64}, {8, 20, 66, 78}, {9, 21, 5, 78}}, {}},
      {"information", Inner(6, 2, 13, 79), {{15, 8, 6, 78, 5}}, {}, {13}},
      {"set-up",
       {4, 1, 20, 80},
       {{27, 5, 2, 41, 8}, {113, 5, 43, 80, 5}},
       {2, 3, 4, 5, 6, 7, 23, 24, 41, 42, 43, 44, 45, 46}},
      {"set-up panel", Inner(21, 3, 24, 79), {{25, 22, 5, 78, 2}}, {}, {23}},
      {"set-up save window",
       Inner(4, 47, 19, 76),
       {{35, 5, 49, 75, 8}, {45, 13, 49, 75, 6}},
       {25, 40}},
      // The record count, the free space (each with its number after the text) and the mark.
      {"record screen",
       {4, 1, 15, 80},
       {{71, 4, 6, 31}, {72, 4, 40, 69}, {22, 5, 14, 73}, {41, 6, 2, 9}},
       {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"mark panel", Inner(17, 2, 23, 79), {{83, 19, 4, 78, 3}, {103, 22, 4, 78}}, {38}, {106}},
      // The key found, the two arrows of the match markers and the markers themselves.
      {"find panel",
       Inner(16, 2, 23, 79),
       {{46, 18, 6, 11},
        {47, 19, 6, 11},
        {0, 19, 13, 72},
        // A blank column between the option texts of one row.
        {48, 21, 6, 30},
        {143, 22, 6, 30},
        {144, 22, 6, 30},
        {145, 21, 32, 55},
        {146, 21, 32, 55},
        {51, 22, 32, 78},
        {49, 21, 57, 78},
        {139, 17, 74, 78},
        {141, 20, 74, 78},
        {0, 18, 75, 75, 2}},
       {19},
       {44}},
      {"save panel",
       Inner(16, 2, 23, 79),
       {{60, 18, 6, 15}, {61, 18, 6, 15}, {59, 20, 6, 21}, {62, 20, 6, 21}, {55, 19, 21, 78, 4}},
       {20, 21},
       {53}},
      {"abandon window", Inner(11, 8, 22, 37), {{73, 12, 10, 36, 6}, {77, 18, 10, 36}}, {33}},
      {"line-ends window", Inner(11, 8, 22, 37), {{56, 12, 10, 36, 6}, {57, 18, 10, 36}}, {33}},
      {"delete window", Inner(11, 36, 22, 65), {{64, 12, 38, 63, 6}, {67, 18, 38, 64}}, {22}},
      {"print box", Inner(16, 2, 23, 79), {{24, 18, 4, 78, 5}}, {34, 47, 35, 36, 37}, {43}},
      {"pause window", Inner(11, 41, 22, 70), {{78, 12, 43, 69, 10}}, {}},
      {"record list", Inner(5, 2, 23, 79), {{54, 21, 6, 78}, {63, 22, 6, 78}}, {}, {50}},
      // The file list and its frame on the right.
      {"select",
       Inner(6, 2, 22, 79),
       {{98, 8, 6, 59, 7},
        {116, 16, 6, 59},
        {117, 19, 6, 59},
        {118, 8, 63, 73},
        {0, 8, 61, 74, 13}},
       {26, 27},
       {111}},
      {"create",
       Inner(6, 2, 18, 79),
       {{148, 8, 6, 78, 6}, {112, 15, 6, 22}, {155, 17, 6, 78}},
       {29, 1},
       {147}},
      {"import",
       Inner(6, 2, 18, 79),
       {{156, 8, 6, 78, 5}, {154, 13, 6, 22}, {112, 15, 6, 22}, {142, 17, 6, 78}},
       {30, 39, 31},
       {131}},
      {"import counters", {19, 1, 22, 80}, {{120, 20, 24, 75}, {122, 21, 24, 75}}, {}},
      {"pack", Inner(6, 2, 12, 79), {{125, 8, 6, 78, 4}}, {28}, {123}},
      {"pack counter", {13, 1, 15, 80}, {{129, 14, 6, 22}}, {}},
      {"printer test", Inner(6, 2, 16, 79), {{86, 8, 6, 78, 6}, {92, 15, 6, 78}}, {18}, {84}},
      // The status number goes after text 97; the busy diamond after text 96 is checked apart.
      {"printer status",
       {5, 1, 24, 80},
       {{94, 5, 2, 80, 3}, {96, 8, 2, 49}, {97, 8, 57, 76}, {107, 12, 2, 80}},
       {32}},
      {"status row", {25, 1, 25, 80}, {{5, 25, 2, 8}, {119, 25, 2, 8}}, {}},
      {"farewell", {1, 1, 25, 80}, {{19, 12, 24, 80}}, {}},
  };
  return screens;
}

// Texts written with something right after them on their row: a number in fixed places, a
// file name, another text. What follows may fill its places from the first one on, so such a
// text ends in the blank between them (blank); text and what follows end by column last,
// before the next thing on the row.
struct Joined {
  const char* what;
  int text, row, col;
  int follows;  // columns written after the text
  bool blank;   // the text must end in a blank
  int last;
};
const Joined kJoined[] = {
    // The record and the count, three places each with " /" between; the free space at 40.
    {"record counter", 71, 4, 6, 8, true, 38},
    // The line number, 1 to 10 in three places, and ":" before the line field at column 14.
    {"line caption", 41, 6, 2, 4, false, 12},
    // 34 characters of the selected file; the printer state from column 43.
    {"status row", 5, 25, 2, 34, true, 41},
    {"status row of the file list", 119, 25, 2, 34, true, 41},
    // The blank before the free bytes (ten digits at most) is written with them.
    {"free space", 72, 4, 40, 11, false, 80},
    // The import counters in five places: the lines read may fill them, labels are at most 300.
    {"lines read", 120, 20, 24, 5, true, 80},
    {"labels written", 122, 21, 24, 5, false, 80},
    // The status byte with its leading blank.
    {"printer status", 97, 8, 57, 4, false, 80},
};

// The headings of row 3: each one covers the one before, and the message line starts at 30.
const int kHeadings[] = {6, 11, 21, 42, 82, 109, 110, 121, 130};
// The fields answered with ANSWER2, and the letters each one takes.
const std::pair<int, int> kAnswers[] = {{1, 40},  {18, 93},  {21, 40}, {22, 40}, {25, 40},
                                        {27, 40}, {28, 40},  {31, 40}, {32, 40}, {33, 40},
                                        {34, 70}, {38, 108}, {40, 40}};
// The fields of the settings block, in its order, with their widths.
const std::pair<int, int> kSettingsFields[] = {{2, 2},  {3, 2},  {4, 2},  {5, 2},  {6, 2},
                                               {7, 2},  {23, 2}, {24, 1}, {41, 1}, {42, 1},
                                               {43, 1}, {44, 3}, {45, 1}, {46, 3}};
// Every help context a screen sets. The index has room for 38 topics: the quit button of the
// main menu (119) goes without one.
const int kHelpContexts[] = {111, 112, 113, 114, 115, 116, 117, 118, 120, 210, 220, 230, 240,
                             250, 260, 270, 272, 274, 276, 278, 282, 301, 302, 303, 304, 305,
                             306, 307, 308, 309, 310, 324, 410, 500, 550, 560, 600, 610};

constexpr int16_t kValid = 0x0002, kEscLeaves = 0x0008, kUpMoves = 0x0010, kDownMoves = 0x0020,
                  kDigitsOnly = 0x1000;

class LanguageData : public qvttest::ProgramTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::string bytes = Built(GetParam());
    ASSERT_FALSE(bytes.empty()) << "not built: " << kBuilt << GetParam();
    WriteFile(std::string("QVT/") + GetParam(), bytes);
    qvt::ReadLanguageFile(std::string("C:\\QVT\\") + GetParam());
    ASSERT_TRUE(errors.empty()) << "error " << errors.front();
  }
  static const std::string& Text(int n) { return qvt::UiText[size_t(n)]; }
};

TEST_P(LanguageData, EveryMessageCoversTheOneBefore) {
  const std::string& blank = qvt::MsgText[0];
  EXPECT_EQ(blank.find_first_not_of(' '), std::string::npos);
  EXPECT_LE(blank.size(), 51u) << "the message line runs from column 30 to 80";
  for (int n = 1; n < qvt::kMessages; ++n) {
    const std::string& m = qvt::MsgText[size_t(n)];
    EXPECT_NE(m.find_first_not_of(' '), std::string::npos) << "message " << n << " is missing";
    EXPECT_EQ(m.size(), blank.size()) << "message " << n << ": " << m;
  }
  // The import's count of characters written in another form takes the place of the #####,
  // seven digits of it without cutting the text.
  const std::string& counted = qvt::MsgText[55];
  ASSERT_NE(counted.find("#####"), std::string::npos) << counted;
  EXPECT_LE(counted.find_last_not_of(' ') + 1 + 2, counted.size()) << counted;
}

TEST_P(LanguageData, EveryTextFitsItsPlace) {
  for (const Screen& screen : Screens()) {
    for (const Drawn& d : screen.drawn) {
      if (d.text == 0) continue;
      SCOPED_TRACE(std::string(screen.name) + ", text " + std::to_string(d.text));
      const std::string& text = Text(d.text);
      ASSERT_FALSE(text.empty());
      std::vector<std::string> pieces = Pieces(text);
      EXPECT_LE(pieces.size(), size_t(d.lines));
      for (const std::string& piece : pieces) EXPECT_LE(d.col + int(piece.size()) - 1, d.last);
    }
    for (int title : screen.titles) {
      // Centred on the 80 columns, with a blank between it and the texts at 5 and 66.
      int col = 40 - int(Text(title).size()) / 2;
      EXPECT_GT(col, 5 + int(Text(12).size())) << "title " << title;
      EXPECT_LT(col + int(Text(title).size()) - 1, 65) << "title " << title;
    }
  }
  EXPECT_LE(14 + Text(14).size(), 78u);  // at 66 on the top border, before the corner at 79
  EXPECT_LE(Text(8).size(), Text(14).size());
  EXPECT_LE(Text(85).size(), Text(14).size());
  EXPECT_GT(40 - int(Text(84).size()) / 2, 5 + int(Text(12).size()));
  // The help viewer: text 12 on its top border at 11, the title from 39; the page markers.
  EXPECT_LT(11 + Text(12).size(), 39u);
  EXPECT_EQ(Text(132).size(), 12u);
  // The busy diamond runs six columns from two after text 96, before the status at 57.
  EXPECT_LT(Text(96).size() + 2 + 5, 57u);
  for (int n : kHeadings) EXPECT_EQ(Text(n).size(), 23u) << "heading " << n;
  // The printer state at row 25 from column 43; text 134 carries the port at 12-15.
  for (int n : {133, 134, 135}) EXPECT_EQ(Text(n).size(), Text(133).size()) << n;
  EXPECT_LE(42 + Text(133).size(), 80u);
  EXPECT_EQ(Text(134).substr(11, 4), "LPT1");
  // Texts that replace each other at one place.
  for (auto [a, b] : {std::pair{143, 144}, {145, 146}, {60, 61}, {59, 62}, {139, 141}})
    EXPECT_EQ(Text(a).size(), Text(b).size()) << a << " and " << b;
  EXPECT_EQ(Text(139).size(), 4u);
  // The button descriptions of row 22; text 167 keeps its first 34 characters when it
  // names the spool file.
  for (int n = 160; n <= 178; ++n) EXPECT_LE(Text(n).size(), 79u) << n;
  EXPECT_GE(Text(167).size(), 34 + Text(52).size() + std::string("QVTPRINT.000)").size());
  // The first line of a blank label of 36 characters, also its key; keys without text.
  EXPECT_LE(Text(69).size(), 36u);
  EXPECT_LE(Text(124).size() + std::string(" 300)").size(), 60u);
  EXPECT_FALSE(Text(4).empty());
}

TEST_P(LanguageData, JoinedTextsKeepTheBlanksBetweenThem) {
  for (const Joined& j : kJoined) {
    SCOPED_TRACE(std::string(j.what) + ", text " + std::to_string(j.text));
    const std::string& text = Text(j.text);
    ASSERT_FALSE(text.empty());
    if (j.blank) {
      EXPECT_EQ(text.back(), ' ');
    }
    EXPECT_LE(j.col + int(text.size()) + j.follows - 1, j.last);
  }
  // The message line follows the headings at column 30, the version the title at column 63.
  for (int n : kHeadings) EXPECT_EQ(Text(n).back(), ' ') << "heading " << n;
  EXPECT_EQ(char(pc::video::Page()[61 * 2]), ' ') << "title at column 62";
  // The spool file goes over text 167 from its 35th character: text 52 between blanks, the
  // name, ")". What it covers is blanks only, so nothing of the description is lost.
  EXPECT_EQ(Text(52).front(), ' ');
  EXPECT_EQ(Text(52).back(), ' ');
  EXPECT_EQ(Text(167).find_first_not_of(' ', 34), std::string::npos) << Text(167);
}

// A value's range stands apart from its label: "Label width, characters  (1-60)".
TEST_P(LanguageData, RangesStandApartFromTheirLabels) {
  const std::regex joined(R"([^ ~]\(\d+-\d+\))");
  for (int n = 0; n < qvt::kTexts; ++n)
    EXPECT_FALSE(std::regex_search(Text(n), joined)) << "text " << n << ": " << Text(n);
}

TEST_P(LanguageData, FieldsSitInTheirPanelsOnFreeCells) {
  std::set<int> placed;
  for (const Screen& screen : Screens()) {
    SCOPED_TRACE(screen.name);
    // Cells that hold a character of a text, or a block the screen draws.
    std::array<std::array<int, 81>, 26> owner{};
    for (const Drawn& d : screen.drawn) {
      if (d.text == 0) {
        for (int r = d.row; r < d.row + d.lines; ++r)
          for (int c = d.col; c <= d.last; ++c) owner[size_t(r)][size_t(c)] = -1;
        continue;
      }
      std::vector<std::string> pieces = Pieces(Text(d.text));
      for (size_t i = 0; i < pieces.size() && d.row + int(i) <= 25; ++i)
        for (size_t k = 0; k < pieces[i].size() && d.col + int(k) <= 80; ++k)
          if (pieces[i][k] != ' ') owner[size_t(d.row) + i][size_t(d.col) + k] = -d.text;
    }
    for (int n : screen.fields) {
      placed.insert(n);
      const qvt::FieldDef& f = qvt::FieldDefs[size_t(n)];
      ASSERT_GT(f.length, 0) << "field " << n;
      for (int c = f.col; c < f.col + f.length; ++c) {
        ASSERT_TRUE(screen.inside.Holds(f.row, c)) << "field " << n << " at " << f.row << "," << c;
        int& cell = owner[size_t(f.row)][size_t(c)];
        EXPECT_EQ(cell, 0) << "field " << n << " at " << f.row << "," << c << " covers "
                           << (cell > 0 ? "field " : "text ") << (cell > 0 ? cell : -cell);
        cell = n;
      }
    }
  }
  EXPECT_EQ(placed.size(), 47u) << "every field belongs to a screen";
  // Fixed places: the editor's key is written where field 20 is; the answer of the save
  // question is blanked with the prompts, 16 columns from 6; the label lines are ten rows.
  EXPECT_EQ(qvt::FieldDefs[20].row, 18);
  EXPECT_EQ(qvt::FieldDefs[20].col, 17);
  EXPECT_EQ(qvt::FieldDefs[21].row, 20);
  EXPECT_LE(qvt::FieldDefs[21].col, 21);
  for (int n = 8; n <= 17; ++n) {
    EXPECT_EQ(qvt::FieldDefs[size_t(n)].row, 6 + n - 8);
    EXPECT_EQ(qvt::FieldDefs[size_t(n)].col, 14);
    EXPECT_EQ(qvt::FieldDefs[size_t(n)].length, 60);
  }
  EXPECT_EQ(qvt::LineFieldLength, 60);
}

TEST_P(LanguageData, FormTextHoldsEveryFieldsDefault) {
  size_t sum = 0;
  for (int n = 1; n <= 47; ++n) sum += size_t(qvt::FieldDefs[size_t(n)].length);
  ASSERT_EQ(qvt::RecordText.size(), sum);
  auto text_of = [](int n) {
    size_t at = 0;
    for (int k = 1; k < n; ++k) at += size_t(qvt::FieldDefs[size_t(k)].length);
    return qvt::RecordText.substr(at, size_t(qvt::FieldDefs[size_t(n)].length));
  };
  // An answer field is one capital, answered by Esc too, and starts with one of its letters.
  for (auto [field, letters] : kAnswers) {
    SCOPED_TRACE("field " + std::to_string(field));
    const std::string& answers = Text(letters);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[0], answers[1]);
    for (char c : answers) EXPECT_TRUE(c >= 'A' && c <= 'Z');
    const qvt::FieldDef& f = qvt::FieldDefs[size_t(field)];
    EXPECT_EQ(f.length, 1);
    EXPECT_EQ(f.flags & (kValid | kEscLeaves), kValid | kEscLeaves);
    EXPECT_NE(answers.find(text_of(field)), std::string::npos);
  }
  // The settings fields build the 25 characters of the settings block; they are left with
  // Up, Down, Enter and Esc, and the numbers take digits only.
  int block = 0;
  for (auto [field, width] : kSettingsFields) {
    SCOPED_TRACE("field " + std::to_string(field));
    const qvt::FieldDef& f = qvt::FieldDefs[size_t(field)];
    EXPECT_EQ(f.length, width);
    int16_t moves = kValid | kEscLeaves | kUpMoves | kDownMoves;
    EXPECT_EQ(f.flags & moves, moves);
    bool number = field != 42 && field != 45 && field != 46;
    EXPECT_EQ((f.flags & kDigitsOnly) != 0, number);
    block += width;
  }
  EXPECT_EQ(block, 25);
  // The print run copies the format into its own fields and edits them the same way.
  for (auto [run, format] : {std::pair{47, 4}, {35, 7}, {36, 23}, {37, 24}}) {
    const qvt::FieldDef &r = qvt::FieldDefs[size_t(run)], &f = qvt::FieldDefs[size_t(format)];
    EXPECT_EQ(r.length, f.length) << "field " << run;
    EXPECT_EQ(r.flags, f.flags) << "field " << run;
  }
  EXPECT_NE(Text(40).find(text_of(42)), std::string::npos);
  EXPECT_NE(Text(40).find(text_of(45)), std::string::npos);
}

TEST_P(LanguageData, ButtonsShowTheirCaptionsAndLetters) {
  struct Bar {
    int first, last, row;
    Rect inside;
  };
  // The record screen's bar on row 24 below its panels; the main menu's inside its panel,
  // below the line of text 9.
  for (const Bar& bar : {Bar{1, 10, 24, {24, 2, 24, 79}}, Bar{11, 19, 22, Inner(20, 3, 23, 79)}}) {
    int end = 0;
    std::string letters;
    for (int b = bar.first; b <= bar.last; ++b) {
      SCOPED_TRACE("button " + std::to_string(b));
      const auto& def = qvt::ButtonDefs[size_t(b)];
      const std::string& caption = qvt::ButtonCaptions[size_t(b)];
      EXPECT_EQ(def[1], bar.row);
      EXPECT_GT(def[2], end) << "buttons run left to right with a gap";
      EXPECT_TRUE(bar.inside.Holds(def[1], def[2]) &&
                  bar.inside.Holds(def[1], def[2] + def[3] - 1));
      EXPECT_EQ(caption.size(), size_t(def[3]) * size_t(def[4]));
      ASSERT_FALSE(caption.empty());
      EXPECT_TRUE(caption[0] >= 'A' && caption[0] <= 'Z');
      EXPECT_EQ(letters.find(caption[0]), std::string::npos) << "two buttons start with one letter";
      letters += caption[0];
      end = def[2] + def[3];
    }
    if (bar.first == 1) {
      EXPECT_EQ(Text(159), letters);
    }
  }
  EXPECT_GT(qvt::ButtonDefs[11][1], 21 + int(Pieces(Text(9)).size()) - 1);
}

TEST_P(LanguageData, HelpIndexHasATopicForEveryContext) {
  std::set<std::string> keys;
  for (int h = 1; h < qvt::kHelpTopics; ++h) {
    const auto& [key, pages] = qvt::HelpIndex[size_t(h)];
    SCOPED_TRACE("topic " + key);
    keys.insert(key);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.size() % 6, 0u);
    EXPECT_EQ(pages.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(pages.substr(pages.size() - 6), "000000");
    for (size_t group = 0; group + 6 < pages.size(); group += 6)
      EXPECT_NE(pages.substr(group, 6), "000000") << "a page at position 0";
  }
  std::set<std::string> wanted;
  for (int context : kHelpContexts) wanted.insert(std::to_string(context));
  EXPECT_EQ(keys, wanted);
}

TEST_P(LanguageData, MonthNamesAreTwelveAbbreviations) {
  ASSERT_EQ(qvt::MonthNames.size(), 36u);
  std::set<std::string> names;
  for (size_t m = 0; m < 12; ++m) names.insert(qvt::MonthNames.substr(3 * m, 3));
  EXPECT_EQ(names.size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageData, testing::Values("QVT44.DIC", "QVT49.DIC"));

// Both languages share one form and one set of buttons, so a screen looks the same in either.
TEST(LanguageFiles, ShareTheirFormLayout) {
  // The form is one for both languages; the button bars are laid out for each language's
  // captions.
  std::string english = Built("QVT44.DIC"), german = Built("QVT49.DIC");
  auto layout = [](const std::string& bytes) {
    // From the first field definition to the first message.
    size_t from = bytes.find("\r\n\"1 "), to = bytes.find("\r\n\"01") + 2;
    std::string block = bytes.substr(from, to - from), numbers;
    // The field names may be translated: keep what follows each name.
    for (size_t at = 0; (at = block.find("\"", at)) != std::string::npos;) {
      size_t close = block.find('"', at + 1);
      size_t end = block.find("\r\n", close);
      numbers += block.substr(close + 1, end - close - 1) + ";";
      at = end;
    }
    return numbers;
  };
  ASSERT_FALSE(english.empty());
  ASSERT_FALSE(german.empty());
  EXPECT_EQ(layout(english), layout(german));
}

class ShippedConfig : public qvttest::ProgramTest {};

TEST_F(ShippedConfig, KeepsItsFixedBytesAndFifteenItems) {
  std::string bytes = Built("QVT.CFG");
  ASSERT_GT(bytes.size(), 105u);
  // 1-based positions of the quotes and line ends of the three items written in place.
  for (size_t at : {1, 57, 60, 73, 76, 102}) EXPECT_EQ(bytes[at - 1], '"') << at;
  for (size_t at : {58, 74, 103}) EXPECT_EQ(bytes.substr(at - 1, 2), "\r\n") << at;
  EXPECT_EQ(bytes.substr(60, 12), "144000000000");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  WriteFile("QVT/QVT.CFG", bytes);
  qvt::ReadConfig();
  ASSERT_TRUE(errors.empty());
  EXPECT_EQ(qvt::ReadyStatus, 144);
  ASSERT_EQ(qvt::SchemeList.size(), 10u);
  // The settings: a format the set-up screen accepts, and the program options.
  const std::string& s = qvt::SettingsBlock;
  ASSERT_EQ(s.size(), 25u);
  auto number = [&](size_t pos, size_t width) { return std::stoi(s.substr(pos - 1, width)); };
  struct Range {
    size_t pos, width;
    int low, high;
  };
  for (Range r : {Range{1, 2, 1, 60},
                  {3, 2, 1, 10},
                  {5, 2, 0, 99},
                  {7, 2, 0, 30},
                  {9, 2, 0, 99},
                  {11, 2, 1, 99},
                  {13, 2, 0, 16},
                  {15, 1, 1, 4},
                  {16, 1, 0, 9},
                  {17, 1, 1, 2},
                  {18, 1, 1, 2},
                  {19, 3, 1, 255},
                  {22, 1, 1, 2}}) {
    EXPECT_GE(number(r.pos, r.width), r.low) << r.pos;
    EXPECT_LE(number(r.pos, r.width), r.high) << r.pos;
  }
  EXPECT_EQ(s.substr(22), "ENG");
  // Hot keys of the main menu: the first letter of every caption in either language.
  for (const char* language : {"QVT44.DIC", "QVT49.DIC"}) {
    WriteFile(std::string("QVT/") + language, Built(language));
    qvt::ReadLanguageFile(std::string("C:\\QVT\\") + language);
    for (int b = 11; b <= 19; ++b)
      EXPECT_NE(qvt::MenuHotKeys.substr(0, 36).find(qvt::ButtonCaptions[size_t(b)][0]),
                std::string::npos)
          << language << " button " << b;
  }
}

// Colour number pairs of a scheme, C1 to C14, and its backdrop attribute C15.
struct Scheme {
  std::array<int, 14> c;
  int backdrop;
  explicit Scheme(const std::string& digits) {
    for (size_t i = 0; i < 14; ++i) c[i] = std::stoi(digits.substr(2 * i, 2));
    backdrop = std::stoi(digits.substr(28, 3));
  }
  int Attr(size_t pair) const { return (c[2 * pair] & 15) + 16 * (c[2 * pair + 1] & 7); }
};

TEST_F(ShippedConfig, ColourSchemesKeepEveryRoleReadable) {
  WriteFile("QVT/QVT.CFG", Built("QVT.CFG"));
  qvt::ReadConfig();
  ASSERT_EQ(qvt::SchemeList.size(), 10u);
  for (size_t n = 0; n < 10; ++n) {
    SCOPED_TRACE("scheme " + std::to_string(n));
    const std::string& digits = qvt::SchemeList[n];
    ASSERT_EQ(digits.size(), 31u);
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
    // On a colour screen scheme 0 shows its button letters in white.
    std::string coloured = digits;
    if (n == 0) coloured.replace(12, 2, "15");
    for (const std::string& shown : {digits, coloured}) {
      Scheme s(shown);
      for (size_t pair = 0; pair < 7; ++pair)
        EXPECT_NE(s.c[2 * pair] & 15, s.c[2 * pair + 1] & 7) << "pair " << pair << " unreadable";
      EXPECT_NE(s.c[6], s.c[0]) << "button letters look like the text";
      EXPECT_NE(s.Attr(1), s.Attr(0)) << "fields look like the text";
      EXPECT_NE(s.Attr(5), s.Attr(1)) << "a marked block looks like its fields";
      EXPECT_EQ((s.backdrop >> 4) & 7, s.c[1] & 7) << "the empty screen has the text's background";
    }
  }
  // Video mode 7 knows black, white, bright white and underline (colour 1 on black) only.
  Scheme mono(qvt::SchemeList[0]);
  for (size_t i = 0; i < 14; i += 2) {
    EXPECT_TRUE(std::set<int>({0, 1, 7, 15}).count(mono.c[i])) << "C" << i + 1;
    EXPECT_TRUE(std::set<int>({0, 7}).count(mono.c[i + 1])) << "C" << i + 2;
    EXPECT_TRUE(mono.c[i] != 1 || mono.c[i + 1] == 0) << "underline only on black";
  }
  EXPECT_TRUE(std::set<int>({0x07, 0x70, 0x0F, 0x01}).count(mono.backdrop));
}

}  // namespace
