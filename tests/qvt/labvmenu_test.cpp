// The scrolling list chooser on a key script: which entries show on which rows, where the
// highlight goes with each cursor key, the marks, and what ends the list.
#include "qvt/ui/labvmenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/video.h"
#include "console/screen.h"
#include "qvt/state/state.h"
#include "qvt/ui/screen.h"
#include "scnsdvr_fixture.h"

namespace {

namespace k = pc::keys;

constexpr uint8_t kNormal = 0x30, kHighlight = 0x70;
// The tests use a line of ten \xC4 characters as the separator: it takes a row of its own, but the
// highlight never rests on it.
const std::string kSeparatorLine(10, '\xC4');

// Numbers below 10 get a leading zero, so 20 keys run from "KEY 01" to "KEY 20", all of one width.
std::vector<std::string> NumberedKeys(int n) {
  std::vector<std::string> keys;
  for (int i = 1; i <= n; ++i)
    keys.push_back("KEY " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return keys;
}

// What the list shows: the entries of the first and the last row, how many rows it uses, the
// highlighted row (0: none) and the highlighted entry.
struct View {
  // Both texts come without the four columns in front of a key, so they compare directly with the
  // strings given to Use.
  std::string top, bottom;
  int rows, highlight;
  // Number of the entry in the list, counted from 1 like the key array; the row number in
  // highlight is a screen row instead.
  int16_t current;
  bool operator==(const View&) const = default;
};
// GoogleTest prints a View through this operator, so a failed comparison names rows and entries
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const View& v) {
  return out << "{" << v.top << ".." << v.bottom << ", " << v.rows << " rows, highlight "
             << v.highlight << ", current " << v.current << "}";
}

class ListChooser : public qvttest::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    qvt::MenuParams[13] = kNormal;
    qvt::MenuParams[15] = kHighlight;
    // Now counts every row with text as a list row, so the area has to be blank before the list
    // draws.
    console::BlankRect(5, 2, 23, 79, kNormal);
  }

  // Keys 1 .. at addresses 100, 200, ...; the list's count is theirs unless given.
  void Use(const std::vector<std::string>& list) {
    // Slot 0 stays unused because entries count from 1. Assigning the full size also clears
    // whatever an earlier Use left.
    keys.assign(qvt::kMaxRecords + 1, "");
    addresses.assign(qvt::kMaxRecords + 1, 0);
    for (size_t i = 0; i < list.size(); ++i) {
      keys[i + 1] = list[i];
      // A positive address shows as an unmarked entry; a test marks one by making its address
      // negative.
      addresses[i + 1] = int32_t(100 * (i + 1));
    }
    count = int16_t(list.size());
  }

  // One call of the list; the script runs out or ends it. key_out tells which.
  void Run(int16_t mode) {
    // A list still waiting when the script has no more keys ends by exception. Catching it leaves
    // the screen and current as they stood, and "(waiting)" cannot be mistaken for a key.
    try {
      qvt::LABVMENU(keys, addresses, current, 70, 19, key_out, mode, qvt::MenuParams, count);
    } catch (const pc::ScriptExhausted&) {
      key_out = "(waiting)";
    }
  }
  // The first call with keys pressed one by one, and the view before each key and at the end.
  std::vector<View> Views(std::initializer_list<pc::kbd::KeyEvent> presses) {
    // Three keys give four views: the hook takes one before each key, and the last is taken after
    // the list has ended. The hook sees each move because the list updates current in place.
    std::vector<View> seen;
    HookKeys([&] { seen.push_back(Now()); });
    for (const auto& key : presses) script->Pause(1).Key(key);
    Run(qvt::kListFirstCall);
    seen.push_back(Now());
    return seen;
  }

  View Now() const {
    View v{"", "", 0, 0, current};
    // The window is rows 6 to 18. Row 19 is read as well, so a list that drew one row too many
    // would count 14 rows.
    for (int row = 6; row <= 19; ++row) {
      std::string text = ScreenText(row, 5, 70);
      // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased
      // and the row is skipped.
      text.erase(text.find_last_not_of(' ') + 1);
      if (text.empty()) continue;
      if (v.rows++ == 0) v.top = text.substr(4);
      v.bottom = text.substr(4);
    }
    for (int row = 6; row <= 19; ++row) {
      // A row counts as highlighted only when both ends, columns 5 and 70, have the colour; column
      // 71 must never have it.
      bool lit = AttrAt(row, 5) == kHighlight && AttrAt(row, 70) == kHighlight;
      EXPECT_NE(AttrAt(row, 71), kHighlight) << "row " << row;
      if (!lit) continue;
      // highlight is still 0 until the first lit row is found, so a second one fails here.
      EXPECT_EQ(v.highlight, 0) << "a second highlight at row " << row;
      v.highlight = row;
    }
    return v;
  }

  std::vector<std::string> keys;
  std::vector<int32_t> addresses;
  int16_t current = 1, count = 0;
  std::string key_out;
};

TEST_F(ListChooser, TwentyKeysShowThirteenRowsEndGoesToTheLastAndPgUpKeepsTheRow) {
  Use(NumberedKeys(20));
  auto seen = Views({k::kEnd, k::kPgUp, k::kEnter});
  // End puts entry 20 on the bottom row, so the top is 20 - 13 + 1 = 8. PgUp would go above the
  // first entry, so the top stops at 1; row 18 is 12 rows below it, which makes entry 13 current.
  const std::vector<View> expected = {
      {"KEY 01", "KEY 13", 13, 6, 1},
      {"KEY 08", "KEY 20", 13, 18, 20},  // End
      {"KEY 01", "KEY 13", 13, 18, 13},  // PgUp: the same screen row
      {"KEY 01", "KEY 13", 13, 18, 13},  // Enter
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(key_out, "\r");
  EXPECT_EQ(ScreenText(19, 5, 10), std::string(10, ' '));  // bottom 19: the list ends at 18
}

TEST_F(ListChooser, CursorKeysMoveTheHighlightAndScrollTheList) {
  struct Case {
    const char* name;
    std::vector<std::string> list;
    int16_t start;
    std::vector<pc::kbd::KeyEvent> moves;
    View view;
  };
  const std::string sep = kSeparatorLine;
  // Some of the sums: a start at 17 scrolls the top to 17 - 12 = 5. After End the top is 8, and 13
  // times Up leads from 20 to 7, one above it, so the top follows to 7. With 30 keys PgDn takes
  // the top from 1 to 14, then only to 18, the last full window.
  const Case cases[] = {
      {"Down passes over a separator", {"A", sep, "B"}, 1, {k::kDown}, {"A", "B", 3, 8, 3}},
      {"Up passes over a separator", {"A", sep, "B"}, 3, {k::kUp}, {"A", "B", 3, 6, 1}},
      {"Down stays when only separators follow",
       {"A", "B", sep},
       2,
       {k::kDown},
       {"A", sep, 3, 7, 2}},
      {"Up stays when only separators precede", {sep, "A"}, 2, {k::kUp}, {sep, "A", 2, 7, 2}},
      {"Up at the first entry stays", {"A", "B"}, 1, {k::kUp}, {"A", "B", 2, 6, 1}},
      {"Down below the window scrolls by one",
       NumberedKeys(20),
       13,
       {k::kDown},
       {"KEY 02", "KEY 14", 13, 18, 14}},
      {"Up above the window scrolls it to the top row",
       NumberedKeys(20),
       1,
       {k::kEnd, k::kUp, k::kUp, k::kUp, k::kUp, k::kUp, k::kUp, k::kUp, k::kUp, k::kUp, k::kUp,
        k::kUp, k::kUp, k::kUp},
       {"KEY 07", "KEY 19", 13, 6, 7}},
      {"PgDn by a window while two more fit",
       NumberedKeys(30),
       1,
       {k::kPgDn},
       {"KEY 14", "KEY 26", 13, 6, 14}},
      {"PgDn near the end shows the last window",
       NumberedKeys(30),
       1,
       {k::kPgDn, k::kPgDn},
       {"KEY 18", "KEY 30", 13, 6, 18}},
      {"PgUp at the top stays", NumberedKeys(30), 5, {k::kPgUp}, {"KEY 01", "KEY 13", 13, 10, 5}},
      {"PgDn then PgUp comes back",
       NumberedKeys(30),
       5,
       {k::kPgDn, k::kPgUp},
       {"KEY 01", "KEY 13", 13, 10, 5}},
      {"Home after End", NumberedKeys(20), 9, {k::kEnd, k::kHome}, {"KEY 01", "KEY 13", 13, 6, 1}},
      {"a start below the window scrolls it",
       NumberedKeys(20),
       17,
       {},
       {"KEY 05", "KEY 17", 13, 18, 17}},
      {"a start of 0 is the first entry", NumberedKeys(20), 0, {}, {"KEY 01", "KEY 13", 13, 6, 1}},
      {"a start past the keys is the first entry",
       NumberedKeys(5),
       9,
       {},
       {"KEY 01", "KEY 05", 5, 6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list leaves rows below its last entry alone, so without this a two-row case would still
    // show the third row of the case before.
    console::BlankRect(5, 2, 23, 79, kNormal);
    Use(c.list);
    current = c.start;
    for (const auto& key : c.moves) script->Key(key);
    // Enter ends each case, so key_out is "\r" only if the list handled all the moves before it.
    script->Key(k::kEnter);
    Run(qvt::kListFirstCall);
    EXPECT_EQ(key_out, "\r");
    EXPECT_EQ(Now(), c.view);
  }
}

TEST_F(ListChooser, RowsShowMarksAndStopAtTheLastNonEmptyKey) {
  std::string long_key(80, 'L');
  Use({"PLAIN", "MARKED", long_key, "", "LAST", "", ""});
  addresses[2] = -200;
  // Row 11 is where entry 6, the first of the trailing empty keys, would stand. The empty key
  // between the others does keep its row, which puts LAST on row 10.
  console::PutText("sentinel", 11, 5, kNormal);
  script->Key(k::kEsc);
  Run(qvt::kListFirstCall);
  EXPECT_EQ(ScreenText(6, 5, 9), "    PLAIN");
  EXPECT_EQ(ScreenText(7, 5, 10), "\xFB   MARKED");
  EXPECT_EQ(ScreenText(8, 5, 71), "    " + std::string(66, 'L') + " ");  // 70 columns in all
  EXPECT_EQ(ScreenText(10, 5, 8), "    LAST");
  EXPECT_EQ(ScreenText(11, 5, 8), "sentinel");  // the empty keys after LAST are no rows
  EXPECT_EQ(AttrAt(7, 5), kNormal);             // rows keep the window's colours
  EXPECT_EQ(key_out, "\x1b");
}

TEST_F(ListChooser, AnIndexWithoutKeysHasNoHighlight) {
  Use({});
  // With no keys, current keeps even a value that names no entry; a list with keys would have
  // started at its first entry instead.
  current = 4;
  script->Key(k::kDown).Key(k::kEnd).Key(k::kEnter);
  Run(qvt::kListFirstCall);
  EXPECT_EQ(Now(), (View{"", "", 0, 0, 4}));
  EXPECT_EQ(key_out, "\r");
}

TEST_F(ListChooser, TheFirstCallWaitsForAKeyThatEndsItLaterCallsReturnAfterEachKey) {
  Use(NumberedKeys(3));
  struct Case {
    pc::kbd::KeyEvent key;
    std::string key_out;
  };
  // The low byte of a key code is its character: 0x1454 carries 0x54, "T".
  const Case ending[] = {
      {{0x1454}, "T"}, {{0x1474}, "t"}, {{0x3920}, " "}, {k::kEnter, "\r"}, {k::kEsc, "\x1b"}};
  for (const Case& c : ending) {
    SCOPED_TRACE(c.key_out);
    // Neither a plain letter, a function key nor a cursor key ends the first call. ScriptDone
    // below confirms that the list read up to the ending key.
    script->Type("x").Key(k::F(3)).Key(k::kDown).Key(c.key);
    Run(qvt::kListFirstCall);
    EXPECT_EQ(key_out, c.key_out);
    EXPECT_TRUE(script->ScriptDone());
  }
  script->Type("x");
  Run(qvt::kListNextCall);
  EXPECT_EQ(key_out, "x");
  script->Key(k::kDown);
  Run(qvt::kListNextCall);
  // A key without a character comes back as a zero byte and its scan code. The length is given
  // because the string would otherwise stop at the zero.
  EXPECT_EQ(key_out, std::string("\0\x50", 2));
  // current carries over between runs: the Downs above took it from 1 to 3, the last entry, where
  // this one leaves it, on row 8.
  EXPECT_EQ(Now().highlight, 8);
}

TEST_F(ListChooser, LaterCallsKeepTheScrollAndFollowACurrentAboveIt) {
  Use(NumberedKeys(20));
  script->Key(k::kEnd).Key(k::kEnter);
  Run(qvt::kListFirstCall);
  console::BlankRect(6, 5, 18, 74, kNormal);  // a redraw must bring the rows back
  script->Type("x");
  Run(qvt::kListNextCall);
  EXPECT_EQ(Now(), (View{"KEY 08", "KEY 20", 13, 18, 20}));
  // The window's top is 8 at this point, so entry 3 lies above it; the next call makes it the top
  // row and shows entries 3 to 15.
  current = 3;  // the caller moved it above the window
  script->Type("x");
  Run(qvt::kListNextCall);
  EXPECT_EQ(Now(), (View{"KEY 03", "KEY 15", 13, 6, 3}));
}

TEST_F(ListChooser, HelpAndTheCursorAreTheCallersAgainAfterTheList) {
  Use(NumberedKeys(3));
  qvt::HelpContext = 111;
  qvt::CursorScan = 7;
  pc::video::SetCursorPosition(9, 19);
  qvt::ShowCursor(true);
  // Both start with the value the test does not expect, so a hook that never ran would fail the
  // checks.
  int16_t help_inside = 0;
  bool cursor_inside = true;
  HookKeys([&] {
    help_inside = qvt::HelpContext;
    cursor_inside = pc::video::GetCursor().visible();
  });
  script->Pause(1).Key(k::kEnter);
  Run(qvt::kListFirstCall);
  EXPECT_EQ(help_inside, 324);
  EXPECT_FALSE(cursor_inside);
  EXPECT_EQ(qvt::HelpContext, 111);
  auto cursor = pc::video::GetCursor();
  EXPECT_TRUE(cursor.visible());
  EXPECT_EQ(cursor.row, 9);
  EXPECT_EQ(cursor.col, 19);
  // The video position counts from 0, while CurRow and CurCol count from 1: 9 and 19 become 10 and
  // 20.
  EXPECT_EQ(qvt::CurRow, 10);
  EXPECT_EQ(qvt::CurCol, 20);
}

}  // namespace
