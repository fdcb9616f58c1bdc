// qvtpreview's --sheets and --media as a user and the printer port run them: the listing's
// lines, the media name of a sheet's, a named and the default paper, and the one-line errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Run changes to the test's directory before it starts the program, so this path has to be
// absolute: a relative one would be looked up from there.
const std::string kFixtures = std::string(TEST_SOURCE_DIR) + "/preview/label_sheets";

// What one run left behind: the program's exit code and all it wrote to standard output and
// standard error, byte for byte.
struct Result {
  int status;
  std::string out, err;
};

// Each test gets an empty directory and drives the built program through Run. The process number
// in the directory's name keeps test processes running at the same time apart; tests of one
// process use the same name in turn, since TearDown removes it.
class SheetOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qvtpreview-sheets-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A file that is empty or cannot be opened gives an empty string, so a missing output fails in
  // the comparison and not here.
  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The program with the arguments (a shell's words) and the environment's settings before
  // them ("NAME=VALUE ..."), with no setting of the paper but the test's own.
  Result Run(const std::string& args, const std::string& settings = "") {
    // The order matters: env takes the last value given for a name, so QVT_LABEL_SHEETS in the
    // settings replaces the fixtures' one. Args and settings reach the shell unquoted, so names
    // with spaces need their own quotes. Standard input is /dev/null, so that a run cannot wait
    // for the terminal.
    const std::string command = "cd '" + dir.string() + "' && env -u PAPERSIZE -u PAPERCONF " +
                                "QVT_LABEL_SHEETS='" + kFixtures + "/good' " + settings + " " +
                                std::string(TEST_BINARY_DIR) + "/preview/qvtpreview " + args +
                                " </dev/null >out 2>err";
    // The call returns once the command has ended, so out and err are complete when they are read
    // below. The value is a wait status, from which WEXITSTATUS takes the exit code.
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), Slurp(dir / "out"), Slurp(dir / "err")};
  }
  fs::path dir;
};

TEST_F(SheetOptions, TheListingOneLineASheetInColumns) {
  const Result r = Run("--sheets");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The widest entry sets its column: "100 x 101.6 mm" has 14 characters, so "US-Letter" with 9 is
  // followed by 7 spaces, two of them the gap between columns.
  EXPECT_EQ(r.out,
            "Test Again    A4              6 labels  50.8 x 25.4 mm      Its own words\n"
            "Test Disc     A4              2 labels  88.9 x 101.6 mm CD  CD cut at the sides\n"
            "Test Far      US-Letter       7 labels  1 x 1 in round      Three layouts\n"
            "Test Inches   4 x 6 in        1 label   4 x 6 in            In inches\n"
            "Test Layouts  US-Letter       7 labels  1 x 1 in round      Three layouts\n"
            "Test Oval     RA4             1 label   38.1 x 19 mm oval   Ovals\n"
            "Test Roll     100 x 101.6 mm  1 label   90 x 88.9 mm        A roll's own size\n"
            "Test Same     A4              6 labels  50.8 x 25.4 mm      Every unit\n"
            "Test Units    A4              6 labels  50.8 x 25.4 mm      Every unit\n");
  // The columns as wide as the lines listed need.
  const Result word = Run("--sheets LAYOUT");
  EXPECT_EQ(word.status, 0);
  // The word is matched without regard to case and in the description too: "Test Far" is listed
  // only for its "Three layouts". With the roll gone, the paper column shrinks to the 9 characters
  // of "US-Letter".
  EXPECT_EQ(word.out,
            "Test Far      US-Letter  7 labels  1 x 1 in round  Three layouts\n"
            "Test Layouts  US-Letter  7 labels  1 x 1 in round  Three layouts\n");
}

TEST_F(SheetOptions, TheMediaNameOfTheSheetsTheNamedOrTheDefaultPaper) {
  struct Case {
    std::string args, settings, out;
  };
  const std::string conf = (dir / "papersize").string();
  // The unnamed stream closes at the end of this statement, so the file is written out before the
  // first run reads it.
  std::ofstream(conf) << "a5\n";
  // Together the cases fix the order of choice: the sheet's paper, then the one named by --paper,
  // then the environment's; an unknown name in PAPERSIZE ends at letter and is no error.
  for (const Case& c : {
           Case{"--media --sheet 'test units'", "", "iso_a4_210x297mm\n"},
           Case{"--media --sheet 'Test Layouts'", "PAPERSIZE=a4", "na_letter_8.5x11in\n"},
           Case{"--media --sheet 'Test Roll'", "", "custom_100x101.6mm_100x101.6mm\n"},
           // The sheet's paper before the named one.
           Case{"--media --paper a4 --sheet 'Test Far'", "", "na_letter_8.5x11in\n"},
           Case{"--media --paper Legal", "PAPERSIZE=a4", "na_legal_8.5x14in\n"},
           Case{"--media --paper RA4", "", "iso_ra4_215x305mm\n"},
           Case{"--media", "PAPERSIZE=a4", "iso_a4_210x297mm\n"},
           Case{"--media", "PAPERCONF='" + conf + "'", "iso_a5_148x210mm\n"},
           Case{"--media", "PAPERSIZE=none-such", "na_letter_8.5x11in\n"},
           // Without the database the papers are libpaper's.
           Case{"--media --paper letter", "QVT_LABEL_SHEETS=/nonexistent", "na_letter_8.5x11in\n"},
       }) {
    const Result r = Run(c.args, c.settings);
    EXPECT_EQ(r.status, 0) << c.args << " " << r.err;
    // Several cases have the same arguments, so the settings are needed to tell which one failed.
    EXPECT_EQ(r.out, c.out) << c.args << " " << c.settings;
    EXPECT_EQ(r.err, "") << c.args;
  }
}

TEST_F(SheetOptions, ErrorsAreOneLineAndExitCodeOne) {
  struct Case {
    std::string args, settings, err;
  };
  const std::string good = kFixtures + "/good";
  // "Test Lost" lies in the same directory that the listing test reads without an error: its
  // broken reference is reported only when that sheet is asked for.
  for (const Case& c : {
           Case{"--media --sheet 'Test Nothing'", "", "no label sheet \"Test Nothing\" in " + good},
           Case{"--media --sheet 'Test Lost'", "",
                good + "/first-templates.xml: Test Lost: its equiv Test Nowhere is not there"},
           Case{"--media --sheet 'Test Units'", "QVT_LABEL_SHEETS=/nonexistent",
                "no label-sheet database in /nonexistent: install glabels-data"},
           Case{"--sheets", "QVT_LABEL_SHEETS=/nonexistent",
                "no label-sheet database in /nonexistent: install glabels-data"},
           Case{"--media --paper a4x", "", "no paper size named \"a4x\""},
           Case{"--media --sheet", "", "--sheet needs a name (try --help)"},
           Case{"--media --pdf x", "",
                "--media takes only --sheet NAME and --paper NAME, each once (try --help)"},
           Case{"--media --paper a4 --paper a5", "",
                "--media takes only --sheet NAME and --paper NAME, each once (try --help)"},
           Case{"--sheets a b", "", "--sheets takes one word at most (try --help)"},
           Case{"--sheets nothing-like-it", "", "no label sheet holds \"nothing-like-it\""},
       }) {
    const Result r = Run(c.args, c.settings);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    // Comparing the whole text, with its single line end, also proves that nothing follows the
    // message.
    EXPECT_EQ(r.err, "qvt-preview: " + c.err + "\n") << c.args;
  }
  const Result broken = Run("--sheets", "QVT_LABEL_SHEETS='" + kFixtures + "/broken'");
  EXPECT_EQ(broken.status, 1);
  // Only the start is compared, up to the line number; the reason after it is left open.
  EXPECT_EQ(
      broken.err.rfind("qvt-preview: " + kFixtures + "/broken/broken-templates.xml line 8: ", 0),
      0u)
      << broken.err;
  // As the rest of the message is not compared, the line ends are counted to hold it to one line.
  EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1);
}

TEST_F(SheetOptions, TheInstalledDatabase) {
  // The expected lines come from the installed package, so without it the test is skipped and does
  // not fail.
  if (!fs::exists("/usr/share/libglabels-3.0/templates/avery-iso-templates.xml"))
    GTEST_SKIP() << "glabels-data is not installed";
  const Result r = Run("--sheets l7160", "QVT_LABEL_SHEETS=");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Avery L7160  A4  21 labels  64 x 38.1 mm  Mailing labels\n");
  // The inner quotes make this one word for the shell; as two words it would be refused.
  const Result us = Run("--sheets 'avery 5160'", "QVT_LABEL_SHEETS=");
  // Searched for and not compared whole, so other sheets that match the word do no harm.
  EXPECT_NE(us.out.find("Avery 5160  US-Letter  30 labels  2.625 x 1 in  Address Labels\n"),
            std::string::npos)
      << us.out;
  const Result media = Run("--media --sheet 'Avery L7160'", "QVT_LABEL_SHEETS=");
  EXPECT_EQ(media.out, "iso_a4_210x297mm\n");
}

}  // namespace
