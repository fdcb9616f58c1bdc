// The label-sheet database: a fixture of its own (tests/preview/label_sheets) for the units,
// equiv references, layouts, shapes, margins, custom papers and broken entries or files; the
// paper sizes with and without the database; and the installed database where it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "preview/labelsheets.h"

namespace {

namespace fs = std::filesystem;

// TEST_SOURCE_DIR is a macro that must hold the path of the tests folder at compile time. The
// messages the tests expect are built from this same string, because the errors quote the folder
// just as it was given.
const std::string kFixtures = std::string(TEST_SOURCE_DIR) + "/preview/label_sheets";
const std::string kInstalled = "/usr/share/libglabels-3.0/templates";
// One point in inches: 9 points are 9 / 72 = 0.125 inch. The sheets hold all their lengths in
// inches.
constexpr double kPt = 1.0 / 72;

// Each test starts with QVT_LABEL_SHEETS pointing at the good fixture and with an empty scratch
// folder. Both the environment and the folder outlive a single test, so whatever a test changes in
// them has to be undone in TearDown.
class LabelSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps apart test programs that run at the same time. Tests within one
    // process share the name, which works because each removes the folder when it ends.
    dir = fs::temp_directory_path() / ("qvt-labelsheets-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    UseDatabase(kFixtures + "/good");
  }
  // Runs even when an assertion ends the test early, so PAPERSIZE and PAPERCONF cannot leak into
  // the next test. It also runs after a skipped SetUp; dir is then an empty path and there is
  // nothing to remove.
  void TearDown() override {
    ::unsetenv("QVT_LABEL_SHEETS");
    ::unsetenv("PAPERSIZE");
    ::unsetenv("PAPERCONF");
    fs::remove_all(dir);
  }
  // May be called again in the middle of a test. The next lookup must then use the new folder, so
  // these tests also require that nothing read from an earlier folder is kept.
  static void UseDatabase(const std::string& folder) {
    ::setenv("QVT_LABEL_SHEETS", folder.c_str(), 1);
  }
  // A failed lookup is recorded but does not stop the test, since gtest's ASSERT macros need a
  // function that returns void. A caller must therefore check the number of cells before it
  // indexes them.
  static preview::Sheet Find(const std::string& name) {
    preview::Sheet sheet;
    std::string error;
    EXPECT_TRUE(preview::FindSheet(name, sheet, error)) << error;
    return sheet;
  }
  // For names that must be refused. Besides the refusal it checks for every message that it holds
  // no line break.
  static std::string FindError(const std::string& name) {
    preview::Sheet sheet;
    std::string error;
    EXPECT_FALSE(preview::FindSheet(name, sheet, error)) << name;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    return error;
  }
  // Gives the names as maker, space, part, the same form that Find takes, in the order the listing
  // returned them.
  static std::vector<std::string> Listed(const std::string& word) {
    std::vector<preview::Sheet> sheets;
    std::string error;
    EXPECT_TRUE(preview::ListSheets(word, sheets, error)) << error;
    std::vector<std::string> names;
    for (const preview::Sheet& s : sheets) names.push_back(s.brand + " " + s.part);
    return names;
  }
  fs::path dir;
};

// Compares position by position, so the order of the cells counts as well as their places. The
// ASSERT on the size returns from this function only: it keeps the loop inside both vectors, while
// the calling test goes on. The tolerance absorbs the rounding of unit conversions.
void ExpectCells(const preview::Sheet& sheet, const std::vector<preview::LabelCell>& cells) {
  ASSERT_EQ(sheet.cells.size(), cells.size()) << sheet.part;
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_NEAR(sheet.cells[i].x, cells[i].x, 1e-9) << sheet.part << " cell " << i;
    EXPECT_NEAR(sheet.cells[i].y, cells[i].y, 1e-9) << sheet.part << " cell " << i;
  }
}

TEST_F(LabelSheets, EveryUnitOfLengthAndTheMarginAndCorner) {
  const preview::Sheet s = Find("Test Units");
  EXPECT_EQ(s.brand, "Test");
  EXPECT_EQ(s.part, "Units");
  EXPECT_EQ(s.description, "Every unit");
  EXPECT_EQ(s.shape, preview::Sheet::Shape::kRectangle);
  EXPECT_NEAR(s.width, 2, 1e-9);
  EXPECT_NEAR(s.height, 1, 1e-9);
  EXPECT_NEAR(s.corner, 0.125, 1e-9);
  EXPECT_NEAR(s.margin, 0.1, 1e-9);
  EXPECT_EQ(s.paper.id, "A4");
  EXPECT_EQ(s.paper.media, "iso_a4_210x297mm");
  EXPECT_NEAR(s.paper.width, 210 / 25.4, 1e-9);
  EXPECT_NEAR(s.paper.height, 297 / 25.4, 1e-9);
  // 1pc across, 36 (points) down; 3 in and 1.5 in apart; row by row.
  const double x = 1.0 / 6;
  // A pica is 12 points, so 1pc is 12 / 72 = 1/6 inch, and 36 points are 0.5 inch. With rows 1.5
  // inches apart the three rows start at 0.5, 2 and 3.5.
  ExpectCells(s, {{x, 0.5}, {x + 3, 0.5}, {x, 2}, {x + 3, 2}, {x, 3.5}, {x + 3, 3.5}});
}

TEST_F(LabelSheets, NamesMatchWithoutRegardToCaseOrSpacing) {
  for (const char* name : {"test units", "TEST UNITS", "  Test   Units "})
    EXPECT_EQ(Find(name).part, "Units") << name;
  // The first file that has a name gives it; the second's of the same name is not seen.
  EXPECT_EQ(Find("Test Units").paper.id, "A4");
}

// Looks up both the sheet and the one it refers to and compares them, so the geometry is not
// written out twice. Test Same shows the description of Test Units, while Test Again shows words
// of its own.
TEST_F(LabelSheets, EquivTakesTheGeometryAndKeepsItsOwnName) {
  const preview::Sheet units = Find("Test Units");
  struct Case {
    const char* name;
    const char* part;
    const char* description;
    const char* geometry_of;
  };
  for (const Case& c : {Case{"Test Same", "Same", "Every unit", "Test Units"},
                        Case{"Test Again", "Again", "Its own words", "Test Units"},
                        Case{"Test Far", "Far", "Three layouts", "Test Layouts"}}) {
    SCOPED_TRACE(c.name);
    const preview::Sheet s = Find(c.name);
    const preview::Sheet target = Find(c.geometry_of);
    EXPECT_EQ(s.brand, "Test");
    EXPECT_EQ(s.part, c.part);
    EXPECT_EQ(s.description, c.description);
    EXPECT_EQ(s.paper.media, target.paper.media);
    EXPECT_EQ(s.shape, target.shape);
    // Compared exactly, not within a tolerance: a sheet with an equiv must carry the very same
    // numbers as its target.
    EXPECT_EQ(s.width, target.width);
    EXPECT_EQ(s.margin, target.margin);
    ExpectCells(s, target.cells);
  }
}

// The layouts are merged into one order, by row and then from left to right. 76.2 / 25.4 is 3 only
// up to rounding, so a sort on the bare y values could tear the last row apart; nearly equal
// heights have to count as one row.
TEST_F(LabelSheets, CellsOfAllLayoutsRowByRowFromTheTop) {
  const preview::Sheet s = Find("Test Layouts");
  EXPECT_EQ(s.shape, preview::Sheet::Shape::kRound);
  EXPECT_NEAR(s.width, 1, 1e-9);
  EXPECT_NEAR(s.height, 1, 1e-9);
  EXPECT_EQ(s.paper.media, "na_letter_8.5x11in");
  // The third layout's 76.2mm is 3 in a hair's breadth off, and in the row of 3 in.
  ExpectCells(s, {{0, 0}, {2, 0}, {1, 1.5}, {3, 1.5}, {0, 3}, {1, 3}, {2, 3}});
}

TEST_F(LabelSheets, ShapesAndCustomPapers) {
  const preview::Sheet oval = Find("Test Oval");
  EXPECT_EQ(oval.shape, preview::Sheet::Shape::kEllipse);
  EXPECT_NEAR(oval.width, 1.5, 1e-9);
  EXPECT_NEAR(oval.height, 0.75, 1e-9);
  EXPECT_EQ(oval.margin, 0);
  EXPECT_EQ(oval.paper.id, "RA4");
  EXPECT_EQ(oval.paper.media, "iso_ra4_215x305mm");

  // A disc cut straight at the sides: its diameter high, its width across.
  const preview::Sheet disc = Find("Test Disc");
  EXPECT_EQ(disc.shape, preview::Sheet::Shape::kCd);
  EXPECT_NEAR(disc.width, 3.5, 1e-9);
  EXPECT_NEAR(disc.height, 4, 1e-9);
  EXPECT_NEAR(disc.margin, 9 * kPt, 1e-9);
  // The discs are 4 inches high, so the first ends at 1 + 4 = 5 and the second starts half an inch
  // below it.
  ExpectCells(disc, {{1, 1}, {1, 5.5}});

  // A paper given by its measures gets a media name made from them, with the size standing both as
  // the name and as the dimensions. Here 100 mm meets 4 inches, and the name is in millimetres
  // throughout: 4 x 25.4 = 101.6. Test Inches keeps inches.
  const preview::Sheet roll = Find("Test Roll");
  EXPECT_EQ(roll.paper.id, "Other");
  EXPECT_NEAR(roll.paper.width, 100 / 25.4, 1e-9);
  EXPECT_NEAR(roll.paper.height, 4, 1e-9);
  EXPECT_EQ(roll.paper.media, "custom_100x101.6mm_100x101.6mm");
  ExpectCells(roll, {{5 / 25.4, 0.25}});
  EXPECT_EQ(Find("Test Inches").paper.media, "custom_4x6in_4x6in");
}

TEST_F(LabelSheets, BrokenEntriesAreRefusedByNameInOneLine) {
  struct Case {
    const char* name;
    const char* says;
  };
  for (const Case& c : {
           // Two counts that are each within 1 to 1000 can still multiply to a million cells,
           // which is why the total has a limit of its own. In the last case Other Units is
           // missing although Test Units exists: a part's name alone does not reach another
           // maker's sheet.
           Case{"Test Bad length", "Label-rectangle width \"two inches\" is not a length"},
           Case{"Test Bad unit", "Label-rectangle width \"2ft\" is not a length"},
           Case{"Test No width", "Label-rectangle width is missing"},
           Case{"Test Flat", "Label-rectangle height is not more than 0"},
           Case{"Test Star", "the label's shape Label-star is not known"},
           Case{"Test No layout", "the label has no Layout"},
           Case{"Test No label", "no label in it"},
           Case{"Test Many", "Layout nx \"1000000000\" is not a count from 1 to 1000"},
           Case{"Test Too many", "more than 10000 labels on a sheet"},
           Case{"Test Half", "Layout nx \"1.5\" is not a count"},
           Case{"Test Odd paper", "no paper size named \"B99\""},
           Case{"Test Lost", "its equiv Test Nowhere is not there"},
           Case{"Test Ring1", "its equiv references go round in a circle"},
           Case{"Other Borrowed", "its equiv Other Units is not there"},
       }) {
    const std::string error = FindError(c.name);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find("first-templates.xml: " + std::string(c.name) + ": "), std::string::npos)
        << error;
  }
  // With no entry to blame, the message gives the name as asked for and the folder searched, and
  // it is compared whole.
  const std::string unknown = FindError("Test Nothing");
  EXPECT_EQ(unknown, "no label sheet \"Test Nothing\" in " + kFixtures + "/good");
}

TEST_F(LabelSheets, ListingFindsTheWordAndLeavesOutBrokenEntries) {
  // In alphabetical order, which the comparison checks too. The broken entries of the same file
  // are missing from it, yet Listed still expects the listing to succeed.
  const std::vector<std::string> all = {"Test Again",  "Test Disc",    "Test Far",
                                        "Test Inches", "Test Layouts", "Test Oval",
                                        "Test Roll",   "Test Same",    "Test Units"};
  EXPECT_EQ(Listed(""), all);
  // In the maker, the part or the description (also an equiv's, taken from its sheet).
  EXPECT_EQ(Listed("test"), all);
  EXPECT_EQ(Listed("LAYOUT"), (std::vector<std::string>{"Test Far", "Test Layouts"}));
  // Test Same is found through the description it takes from Test Units; Test Again has other
  // words and is not.
  EXPECT_EQ(Listed("every unit"), (std::vector<std::string>{"Test Same", "Test Units"}));
  EXPECT_EQ(Listed("own"), (std::vector<std::string>{"Test Again", "Test Roll"}));
  // The name as one, maker and part.
  EXPECT_EQ(Listed("test units"), (std::vector<std::string>{"Test Units"}));
  EXPECT_TRUE(Listed("nothing like it").empty());
}

TEST_F(LabelSheets, ADatabaseThatCannotBeReadSaysWhyInOneLine) {
  const fs::path empty = dir / "empty";
  fs::create_directories(empty);
  // Holds a sound copy of the fixture, so the failures further down can come only from the entry
  // put beside it.
  const fs::path folder = dir / "db";
  fs::create_directories(folder);
  fs::copy(kFixtures + "/good/first-templates.xml", folder);
  struct Case {
    std::string folder, says;
  };
  const std::string broken = kFixtures + "/broken";
  for (const Case& c : {
           Case{(dir / "missing").string(), "no label-sheet database in " +
                                                (dir / "missing").string() +
                                                ": install glabels-data"},
           Case{empty.string(),
                "no label-sheet database in " + empty.string() + ": install glabels-data"},
           Case{broken, broken + "/broken-templates.xml line 8: "},
       }) {
    SCOPED_TRACE(c.folder);
    UseDatabase(c.folder);
    const std::string error = FindError("Test Units");
    // Only the start is compared, since what follows the line number is the detail of the XML
    // error.
    EXPECT_EQ(error.substr(0, c.says.size()), c.says);
    std::vector<preview::Sheet> sheets;
    std::string list_error;
    EXPECT_FALSE(preview::ListSheets("", sheets, list_error));
    EXPECT_EQ(list_error, error);
  }

  // A file the system will not read: a folder in a file's place, then a link to nothing.
  UseDatabase(folder.string());
  EXPECT_EQ(Find("Test Units").part, "Units");
  // The name ends like the fixture's own file, so it is taken for a part of the database. One
  // unreadable file fails the whole lookup, even for a sheet that another file defines.
  fs::create_directory(folder / "x-templates.xml");
  EXPECT_EQ(FindError("Test Units"), (folder / "x-templates.xml").string() + ": Is a directory");
  // Has to go first: create_symlink throws when the name is already taken.
  fs::remove(folder / "x-templates.xml");
  fs::create_symlink(dir / "gone.xml", folder / "x-templates.xml");
  EXPECT_EQ(FindError("Test Units"),
            (folder / "x-templates.xml").string() + ": No such file or directory");
}

TEST_F(LabelSheets, WithoutTheListOfPaperSizesTheirNamesStillServe) {
  // Sheets of a database with no paper-sizes.xml name libpaper's sizes.
  const fs::path folder = dir / "db";
  fs::create_directories(folder);
  fs::copy(kFixtures + "/good/first-templates.xml", folder);
  UseDatabase(folder.string());
  EXPECT_EQ(Find("Test Units").paper.media, "iso_a4_210x297mm");
  EXPECT_EQ(Find("Test Layouts").paper.media, "na_letter_8.5x11in");
  EXPECT_NE(FindError("Test Oval").find("no paper size named \"RA4\""), std::string::npos);
  // A list that is broken says so for the sizes only it could name.
  std::ofstream(folder / "paper-sizes.xml") << "<Glabels-paper-sizes><Paper-size";
  // The temporary stream above closes at the end of its statement, so the cut-off list is on disk
  // by now. It must not harm sizes that can be named without it.
  EXPECT_EQ(Find("Test Units").paper.media, "iso_a4_210x297mm");
  const std::string error = FindError("Test Oval");
  EXPECT_NE(error.find((folder / "paper-sizes.xml").string() + " line 1: "), std::string::npos)
      << error;
}

TEST_F(LabelSheets, PaperSizesByNameWithOrWithoutTheDatabase) {
  struct Case {
    const char* name;
    const char* id;
    const char* media;
    double width, height;
  };
  const Case cases[] = {
      {"a4", "A4", "iso_a4_210x297mm", 210 / 25.4, 297 / 25.4},
      {"A5", "A5", "iso_a5_148x210mm", 148 / 25.4, 210 / 25.4},
      {"letter", "US-Letter", "na_letter_8.5x11in", 8.5, 11},
      {"LETTER", "US-Letter", "na_letter_8.5x11in", 8.5, 11},
      {"US-Letter", "US-Letter", "na_letter_8.5x11in", 8.5, 11},
      {"legal", "US-Legal", "na_legal_8.5x14in", 8.5, 14},
      {"executive", "US-Executive", "na_executive_7.25x10.5in", 7.25, 10.5},
      {"Comm10", "number10", "na_number-10_4.125x9.5in", 4.125, 9.5},
      {"b5", "B5", "iso_b5_176x250mm", 176 / 25.4, 250 / 25.4},
      {"DL", "dl", "iso_dl_110x220mm", 110 / 25.4, 220 / 25.4},
      // Lying across, named as PWG names it: the shorter side first.
      {"ledger", "ledger", "na_ledger_11x17in", 17, 11},
      // A size PWG has no name for.
      {"halfexecutive", "halfexecutive", "custom_5.25x7.25in_5.25x7.25in", 5.25, 7.25},
  };
  // The second folder is never created. Running one table against both demands the same id and
  // media name whether or not the database is there.
  for (const std::string& folder : {kFixtures + "/good", (dir / "none").string()}) {
    UseDatabase(folder);
    for (const Case& c : cases) {
      SCOPED_TRACE(folder + " " + c.name);
      preview::Paper paper;
      std::string error;
      ASSERT_TRUE(preview::FindPaper(c.name, paper, error)) << error;
      EXPECT_EQ(paper.id, c.id);
      EXPECT_EQ(paper.media, c.media);
      // Wider than the tolerance used for cells, which leaves room for the two sources to round a
      // size differently.
      EXPECT_NEAR(paper.width, c.width, 0.001);
      EXPECT_NEAR(paper.height, c.height, 0.001);
    }
    // A known name with something after it is no match; the whole name has to fit.
    preview::Paper paper;
    std::string error;
    EXPECT_FALSE(preview::FindPaper("a4x", paper, error));
    EXPECT_EQ(error, "no paper size named \"a4x\"");
  }
  // Only the database names the ISO 217 sizes.
  preview::Paper paper;
  std::string error;
  UseDatabase(kFixtures + "/good");
  EXPECT_TRUE(preview::FindPaper("ra4", paper, error)) << error;
  EXPECT_EQ(paper.media, "iso_ra4_215x305mm");
}

TEST_F(LabelSheets, TheDefaultPaperAsLibpaperFindsIt) {
  // No database here, so the answer rests on PAPERSIZE and the file alone. The file says a5, which
  // no PAPERSIZE case expects, so a wrong fall-through to it would show. An unknown PAPERSIZE
  // gives US Letter and does not fall back to the file.
  UseDatabase((dir / "none").string());
  const std::string conf = (dir / "papersize").string();
  std::ofstream(conf) << "a5\n";
  ::setenv("PAPERCONF", conf.c_str(), 1);
  struct Case {
    const char* papersize;  // nullptr: not set
    const char* media;
  };
  for (const Case& c : {Case{"a4", "iso_a4_210x297mm"}, Case{"Letter", "na_letter_8.5x11in"},
                        Case{"legal", "na_legal_8.5x14in"},
                        // Unknown: US Letter.
                        Case{"folio-ish", "na_letter_8.5x11in"},
                        // Not set: the file's.
                        Case{nullptr, "iso_a5_148x210mm"}}) {
    SCOPED_TRACE(c.papersize != nullptr ? c.papersize : "(not set)");
    if (c.papersize != nullptr)
      ::setenv("PAPERSIZE", c.papersize, 1);
    else
      ::unsetenv("PAPERSIZE");
    EXPECT_EQ(preview::DefaultPaper().media, c.media);
  }
}

// The installed database, where glabels-data is there.
class InstalledSheets : public LabelSheets {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, and gtest then leaves out the test body.
    if (!fs::exists(kInstalled + "/avery-iso-templates.xml"))
      GTEST_SKIP() << "glabels-data is not installed";
    // The base SetUp points the variable at the fixture, so it must run before the variable is
    // cleared; the other way round the fixture would be searched.
    LabelSheets::SetUp();
    ::unsetenv("QVT_LABEL_SHEETS");
  }
};

TEST_F(InstalledSheets, AveryL7160AsTheDatabaseHasIt) {
  EXPECT_EQ(preview::SheetDatabaseFolder(), kInstalled);
  const preview::Sheet s = Find("avery l7160");
  EXPECT_EQ(s.brand, "Avery");
  EXPECT_EQ(s.part, "L7160");
  EXPECT_EQ(s.description, "Mailing labels");
  EXPECT_EQ(s.paper.id, "A4");
  EXPECT_EQ(s.paper.media, "iso_a4_210x297mm");
  EXPECT_EQ(s.shape, preview::Sheet::Shape::kRectangle);
  // Sold as 63.5 x 38.1 mm; the database's entry (its equiv, 7160) is 181.4 x 108 pt.
  EXPECT_NEAR(s.width, 181.4 * kPt, 1e-9);
  EXPECT_NEAR(s.height, 38.1 / 25.4, 1e-9);
  EXPECT_NEAR(s.corner, 5 * kPt, 1e-9);
  EXPECT_NEAR(s.margin, 5 * kPt, 1e-9);
  // Stops the test before the indexing below if cells are missing. The 21 cells stand three across
  // and seven down: cell 2 ends the first row, cell 3 starts the second, and cell 20 = 6 * 3 + 2
  // is the last of the seventh. Rows are 108 points apart, which is the label's height of 1.5
  // inches, so they touch.
  ASSERT_EQ(s.cells.size(), 21u);
  EXPECT_NEAR(s.cells[0].x, 21.2 * kPt, 1e-9);
  EXPECT_NEAR(s.cells[0].y, 43.9 * kPt, 1e-9);
  EXPECT_NEAR(s.cells[2].x, (21.2 + 2 * 187.2) * kPt, 1e-9);
  EXPECT_NEAR(s.cells[3].y, (43.9 + 108) * kPt, 1e-9);
  EXPECT_NEAR(s.cells[20].y, (43.9 + 6 * 108) * kPt, 1e-9);
}

TEST_F(InstalledSheets, TheWholeDatabaseIsOffered) {
  std::vector<preview::Sheet> sheets;
  std::string error;
  ASSERT_TRUE(preview::ListSheets("", sheets, error)) << error;
  // A lower bound, so that a data package with more sheets still passes.
  EXPECT_GT(sheets.size(), 1700u);
  for (const preview::Sheet& s : sheets) {
    SCOPED_TRACE(s.brand + " " + s.part);
    EXPECT_FALSE(s.cells.empty());
    EXPECT_GT(s.width, 0);
    EXPECT_GT(s.paper.width, 0);
    EXPECT_FALSE(s.paper.media.empty());
  }
  const std::vector<std::string> avery = Listed("l7160");
  EXPECT_EQ(avery, std::vector<std::string>{"Avery L7160"});
}

}  // namespace
