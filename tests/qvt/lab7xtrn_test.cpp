// The record search of the find panel driven through the form editor: searching as the user
// types, the neighbour markers and PgUp/PgDn, the two options, F2, and the list of all keys.
#include "qvt/ui/lab7xtrn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "console/screen.h"
#include "qvt/state/state.h"
#include "qvt/ui/rdef2.h"
#include "qvt/ui/scnsdvr.h"
#include "records_fixture.h"
#include "scnsdvr_fixture.h"

namespace {

namespace k = pc::keys;

constexpr int16_t kSearchFieldFlags = 0x0200 | 0x0008 | 0x0002;  // search hook, Esc, valid
constexpr uint8_t kNote = 0x1E, kAccent = 0x4F, kPanel = 0x30;

std::vector<int16_t> g_shown;  // CurrentRecord at each call of the record display

// What the panel shows after a key: the key line, the two neighbour markers, the bells so far.
struct Panel {
  std::string key;
  bool previous, next;
  int bells;
  bool operator==(const Panel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Panel& p) {
  return out << "{\"" << p.key << "\", prev " << p.previous << ", next " << p.next << ", bells "
             << p.bells << "}";
}

class RecordSearch : public qvttest::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    qvt::AttrNote = kNote;
    qvt::AttrAccent = kAccent;
    qvt::AttrPanel = kPanel;
    qvt::UiText[139] = "PgUp";
    qvt::UiText[141] = "PgDn";
    qvt::UiText[143] = "begins: on ";
    qvt::UiText[144] = "begins: off";
    qvt::UiText[145] = "on Enter: on ";
    qvt::UiText[146] = "on Enter: off";
    qvt::UiText[50] = "All keys";
    qvt::MenuParams[13] = kPanel;
    qvt::MenuParams[15] = 0x70;
    qvt::MsgText[32] = "not found ";
    qvt::RecordText = std::string(60, ' ');
    Define(19, 18, 13, 60, kSearchFieldFlags, "");
    qvt::SearchHandler = qvt::LAB7XTRN;
    qvt::ShowFoundRecord = [] { g_shown.push_back(qvt::CurrentRecord); };
    g_shown.clear();
    Index({"ALPHA", "BRAVO", "BROWN", "BRUSH", "CHARLIE", "DELTA BROWN"});
  }
  void TearDown() override {
    qvt::SearchHandler = nullptr;
    qvt::ShowFoundRecord = nullptr;
    FormTest::TearDown();
  }

  // Records 1, 2, ... with these keys at addresses 100, 200, ...
  static void Index(const std::vector<std::string>& keys) {
    qvt::RecordCount = int16_t(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      qvt::IndexKeys[i + 1] = keys[i];
      qvt::IndexAddresses[i + 1] = int32_t(100 * (i + 1));
    }
    qvt::CurrentRecord = 1;
  }

  // A new Find as the record screen starts it, then the script typed into the search field;
  // snapshots of the panel as each key is taken, and one at the end.
  std::vector<Panel> Find(const std::function<void(pc::Headless&)>& keys) {
    std::vector<Panel> seen;
    HookKeys([&] { seen.push_back(Now()); });
    keys(*script);
    EditSearchField();
    seen.push_back(Now());
    return seen;
  }

  static void EditSearchField() {
    int16_t key = qvt::kNewFind;
    qvt::LAB7XTRN(qvt::FieldValues, key, qvt::MsgNum);
    try {
      qvt::EDITFLD(19);
    } catch (const pc::ScriptExhausted&) {
    }
  }

  Panel Now() const {
    std::string key = ScreenText(19, 13, 60);
    key.erase(key.find_last_not_of(' ') + 1);
    return {key, Marker(17, 74, "PgUp", 18, 75, '\x18'), Marker(20, 74, "PgDn", 19, 75, '\x19'),
            script->Bells()};
  }

  // A marker is on in the accent colour, or off as blanks of the panel; anything else fails.
  static bool Marker(int row, int col, const std::string& text, int arrow_row, int arrow_col,
                     char arrow) {
    bool on = ScreenText(row, col, 4) == text && ScreenText(arrow_row, arrow_col, 1)[0] == arrow;
    uint8_t attr = on ? kAccent : kPanel;
    EXPECT_TRUE(on ||
                (ScreenText(row, col, 4) == "    " && ScreenText(arrow_row, arrow_col, 1) == " "));
    EXPECT_EQ(AttrAt(row, col), attr);
    EXPECT_EQ(AttrAt(arrow_row, arrow_col), attr);
    return on;
  }

  static void ClearMessageLine() { console::PutText(std::string(40, ' '), 3, 30, 7); }
  static std::string SearchField() { return qvt::FieldValues[19]; }
};

// Snapshots are taken before each key (pauses let the editor wait for it), then at the end.
void Keys(pc::Headless& s, std::initializer_list<pc::kbd::KeyEvent> keys) {
  for (const auto& key : keys) s.Pause(1).Key(key);
}
void Text(pc::Headless& s, const std::string& text) {
  for (char c : text) s.Pause(1).Type(std::string(1, c));
}

TEST_F(RecordSearch, TypingFindsTheFirstOfThreeNeighboursAndPgDnStepsThroughThem) {
  auto seen = Find([](pc::Headless& s) {
    Text(s, "br");
    Keys(s, {k::kPgDn, k::kPgDn, k::kPgDn, k::kPgUp, k::kPgUp, k::kPgUp});
  });
  const std::vector<Panel> expected = {
      {"", false, false, 0},      // before b
      {"BRAVO", false, true, 0},  // b
      {"BRAVO", false, true, 0},  // br
      {"BROWN", true, true, 0},   // PgDn
      {"BRUSH", true, false, 0},  // PgDn
      {"BRUSH", true, false, 1},  // PgDn beyond the last neighbour beeps
      {"BROWN", true, true, 1},   // PgUp
      {"BRAVO", false, true, 1},  // PgUp
      {"BRAVO", false, true, 2},  // PgUp before the first beeps
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(AttrAt(19, 13), kNote);
  EXPECT_EQ(SearchField().substr(0, 3), "br ");
}

TEST_F(RecordSearch, EachFurtherCharacterSearchesOnFromTheCurrentMatch) {
  // "b" stops at BRAVO; "bro" goes on to BROWN; "brown" is then found again in place, and
  // its neighbours hold it at another place only, so there are no markers.
  auto seen = Find([](pc::Headless& s) { Text(s, "brown"); });
  EXPECT_EQ(seen[1].key, "BRAVO");
  EXPECT_EQ(seen[3].key, "BROWN");
  EXPECT_EQ(seen.back(), (Panel{"BROWN", false, false, 0}));
}

TEST_F(RecordSearch, ATextInNoKeyShowsMessage32AndStartsAgainFromTheFirstKey) {
  // CHARLIE is the only key with "ch"; "chz" is in none: the field is emptied and the next
  // letter, a, is looked for from the first key again.
  auto seen = Find([](pc::Headless& s) { Text(s, "chza"); });
  EXPECT_EQ(seen[2].key, "CHARLIE");
  EXPECT_EQ(seen[3].key, "");
  EXPECT_EQ(seen.back().key, "ALPHA");
  EXPECT_EQ(SearchField(), "a" + std::string(59, ' '));
  EXPECT_EQ(MessageLine(), "not found");  // shown by the editor at the key after it

  ClearMessageLine();
  Find([](pc::Headless& s) { Text(s, "q"); });
  EXPECT_EQ(MessageLine(), "not found");
  EXPECT_EQ(SearchField(), std::string(60, ' '));
}

TEST_F(RecordSearch, BeginsWithFindsOnlyKeysThatStartWithTheText) {
  Index({"ADAM SMITH", "BRAVO", "SMITH", "SMITHERS"});
  struct Case {
    const char* name;
    bool begins_with;
    const char* text;
    const char* found;  // "" for not found
  };
  const Case cases[] = {
      {"option off: anywhere in the key", false, "smith", "ADAM SMITH"},
      {"option on: a key with it inside is passed over", true, "smith", "SMITH"},
      {"option off: in the middle", false, "ith", "ADAM SMITH"},
      {"option on: only in the middle is not found", true, "ith", ""},
      {"typing on narrows to a later key", true, "smithe", "SMITHERS"},
      {"option off: a question mark stands for any character", false, "?mith", "ADAM SMITH"},
      {"option on: a key must begin with the question mark itself", true, "?mith", ""},
      {"letters in either case", true, "SmItH", "SMITH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessageLine();
    std::string text = c.text;
    auto seen = Find([&](pc::Headless& s) {
      if (c.begins_with) Keys(s, {k::F(3)});
      Text(s, text);
    });
    EXPECT_EQ(seen.back().key, c.found);
    EXPECT_EQ(MessageLine(), *c.found ? "" : "not found");
    EXPECT_EQ(ScreenText(22, 6, 11), c.begins_with ? "begins: on " : "begins: off");
  }
}

// The neighbour markers and PgUp/PgDn go by the place of the text itself in the key: a "?"
// that found the key stands for no character there.
TEST_F(RecordSearch, NeighboursHoldTheTextItselfAtItsPlace) {
  Index({"JONES, A", "SMITH, J", "SMITH, S", "SMITHERS"});
  struct Case {
    const char* text;
    Panel after_pgdn;
  };
  const Case cases[] = {
      {"smith, ?", {"SMITH, J", false, false, 1}},
      {"?mith,", {"SMITH, J", false, false, 1}},
      {"smith,", {"SMITH, S", true, false, 0}},
      {"mith", {"SMITH, S", true, true, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    auto seen = Find([&](pc::Headless& s) {
      Text(s, text);
      Keys(s, {k::kPgDn});
    });
    EXPECT_EQ(seen.back(), c.after_pgdn);
    script = &pc::UseHeadless();
  }
}

TEST_F(RecordSearch, OnEnterOnlySearchesOnEnterAndEnterAgainFindsTheNextMatch) {
  auto seen = Find([](pc::Headless& s) {
    Keys(s, {k::F(4)});
    Text(s, "br");
    Keys(s, {k::kEnter, k::kEnter, k::kEnter, k::kEnter});
  });
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[2].key, "");  // typed, not searched
  EXPECT_EQ(seen[3].key, "");
  EXPECT_EQ(seen[4], (Panel{"BRAVO", false, true, 0}));
  EXPECT_EQ(seen[5].key, "BROWN");
  EXPECT_EQ(seen[6].key, "BRUSH");
  EXPECT_EQ(seen[7], (Panel{"DELTA BROWN", false, false, 0}));  // "br" inside the last key
  EXPECT_EQ(qvt::MsgNum, 0);
  EXPECT_EQ(ScreenText(21, 32, 13), "on Enter: on ");
}

TEST_F(RecordSearch, OptionsOffAtEveryFindWithF5AndWithEsc) {
  struct Case {
    const char* name;
    std::vector<pc::kbd::KeyEvent> keys;
    const char* begins;
    const char* on_enter;
  };
  const Case cases[] = {
      {"F3 and F4 switch them on", {k::F(3), k::F(4)}, "begins: on ", "on Enter: on "},
      {"twice is off again", {k::F(3), k::F(3)}, "begins: off", "on Enter: off"},
      {"F5 switches both off", {k::F(3), k::F(4), k::F(5)}, "begins: off", "on Enter: off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Find([&](pc::Headless& s) {
      for (const auto& key : c.keys) s.Key(key);
    });
    EXPECT_EQ(ScreenText(22, 6, 11), c.begins);
    EXPECT_EQ(ScreenText(21, 32, 13), c.on_enter);
  }
  // Switched on, then a new Find: typing searches at once and in the middle of keys again.
  Find([](pc::Headless& s) { s.Key(k::F(3)).Key(k::F(4)); });
  auto seen = Find([](pc::Headless& s) { s.Type("rush"); });
  EXPECT_EQ(seen.back().key, "BRUSH");
  // Esc leaves the field with both options off.
  Find([](pc::Headless& s) { s.Key(k::F(3)).Key(k::F(4)).Key(k::kEsc); });
  EXPECT_EQ(ScreenText(22, 6, 11), "begins: off");
  EXPECT_EQ(ScreenText(21, 32, 13), "on Enter: off");
}

TEST_F(RecordSearch, F2ShowsTheRecordOfTheMatch) {
  struct Case {
    const char* name;
    int16_t records;
    const char* text;
    std::vector<int16_t> shown;
    int bells;
  };
  const Case cases[] = {
      {"without a search: the first record", 6, "", {1}, 0},
      {"after a search: its match", 6, "rush", {4}, 0},
      {"after a failed search: the first record again", 6, "x", {1}, 0},
      {"an empty index beeps", 0, "", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_shown.clear();
    qvt::RecordCount = c.records;
    qvt::CurrentRecord = 6;
    std::string text = c.text;
    auto seen = Find([&](pc::Headless& s) { s.Type(text).Key(k::F(2)); });
    EXPECT_EQ(g_shown, c.shown);
    EXPECT_EQ(seen.back().bells, c.bells);
    if (!c.shown.empty()) {
      EXPECT_EQ(qvt::CurrentRecord, c.shown[0]);
    }
  }
}

// F6 opens the list of all keys over the panel; what the list chose and marked comes back.
TEST_F(RecordSearch, TheListMarksAndChoosesRecords) {
  struct Case {
    const char* name;
    std::vector<pc::kbd::KeyEvent> keys;  // inside the list
    std::vector<int32_t> addresses;       // of records 1-3 afterwards
    std::vector<int16_t> shown;
  };
  const Case cases[] = {
      {"Esc alone changes nothing", {k::kDown, k::kEsc}, {100, 200, 300}, {}},
      {"Enter chooses the highlighted record",
       {k::kDown, k::kDown, k::kEnter},
       {100, 200, 300},
       {3}},
      {"T marks it, Esc keeps the mark and shows it",
       {k::kDown, {0x1454}, k::kEsc},
       {100, -200, 300},
       {2}},
      {"t and the blank mark and unmark",
       {{0x1474}, k::kDown, {0x3920}, {0x3920}, k::kEsc},
       {-100, 200, 300},
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Index({"ALPHA", "BRAVO", "BROWN"});
    qvt::IndexDirty = false;
    g_shown.clear();
    const std::string row6_before = ScreenText(6, 1, 80);
    Find([&](pc::Headless& s) {
      s.Key(k::F(6));
      for (const auto& key : c.keys) s.Key(key);
    });
    EXPECT_EQ(
        std::vector<int32_t>(qvt::IndexAddresses.begin() + 1, qvt::IndexAddresses.begin() + 4),
        c.addresses);
    EXPECT_EQ(g_shown, c.shown);
    EXPECT_EQ(qvt::IndexDirty, !c.shown.empty());
    EXPECT_EQ(ScreenText(6, 1, 80), row6_before);  // the window is gone
  }
}

TEST_F(RecordSearch, TheListWindowShowsItsTextsAndTheKeys) {
  qvt::UiText[54] = "arrows choose";
  qvt::UiText[63] = "Enter shows";
  qvt::IndexAddresses[2] = -200;
  std::string frame_row, keys_row, separator, help_row;
  HookKeys([&] {
    frame_row = ScreenText(5, 1, 80);
    keys_row = ScreenText(7, 5, 12);
    separator = ScreenText(20, 1, 80);
    help_row = ScreenText(21, 6, 13);
  });
  script->Key(k::F(6)).Pause(1).Key(k::kEsc);
  EditSearchField();
  EXPECT_EQ(frame_row.substr(1, 1), "\xC9");
  EXPECT_EQ(frame_row.substr(35, 8), "All keys");
  EXPECT_EQ(keys_row, "\xFB   BRAVO   ");
  EXPECT_EQ(separator.substr(1, 78), "\xCC" + std::string(76, '\xCD') + "\xB9");
  EXPECT_EQ(help_row, "arrows choose");
}

// Find on the record screen with the shipped form, whose line fields take the label width: the
// search field starts empty whatever that width is, so what is typed finds its key.
class FindOnTheRecordScreen : public qvttest::RecordsTest {
 protected:
  void TearDown() override {
    qvt::SearchHandler = nullptr;
    qvt::ShowFoundRecord = nullptr;
    RecordsTest::TearDown();
  }
};

TEST_F(FindOnTheRecordScreen, TheSearchFieldStartsEmptyForEveryLabelWidth) {
  MakeLabelFile("FIND", {{"JONES, A", {"Ann Jones"}}, {"SMITH, J", {"John Smith"}}});
  OpenForCommands();
  for (int width = 1; width <= 79; ++width) {
    SCOPED_TRACE("label width " + std::to_string(width));
    UseFormat(width, 3);
    script = &pc::UseHeadless();
    shown_messages.clear();
    script->Type("smith");
    EXPECT_FALSE(Run(qvt::FindRecord));  // still in the search field
    EXPECT_EQ(qvt::FieldValues[19], "smith" + std::string(55, ' '));
    EXPECT_EQ(Text(19, 13, 8), "SMITH, J");
    EXPECT_FALSE(WasShown(32));
  }
}

}  // namespace
