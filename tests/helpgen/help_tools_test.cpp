// The build tools of the help file: mkhelp makes the help file of its source and refuses a
// source that breaks the page rules; mkhelpindex writes the language files' help index from
// the pages of the help file as built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test works in a directory named after the process, so test processes running side by side
// do not share files, and TearDown empties it for the next test.
class HelpTools : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qvt-help-tools-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the line ends as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before a tool reads it.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs a tool of data/ on files of the test's directory; its exit status and its errors.
  int Run(const std::string& tool, const std::string& arguments, std::string& errors) {
    // Changing to the directory first lets the tools get bare file names, which is why their
    // messages begin with "help.txt" or "LANG". TEST_BINARY_DIR has to be a string literal, since
    // it is joined to its neighbours at compile time.
    const std::string command = "cd '" + dir.string() + "' && " TEST_BINARY_DIR "/data/" + tool +
                                " " + arguments + " 2>stderr.txt";
    const int status = std::system(command.c_str());
    errors = Read("stderr.txt");
    // A command that did not exit normally gives -1, which matches neither the 0 nor the 1 the
    // tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
};

// Notes and the blanks after a title are dropped. The first page has a title and three text lines,
// so eleven empty lines, 4 to 14, bring it to fifteen. The row of 62 x is the longest text line
// allowed.
TEST_F(HelpTools, MkhelpFillsEveryPageToFifteenLines) {
  Write("help.txt",
        "# a note\n\n.@111First   \nLine one\n\nLine three\n\n\n# a note inside\n"
        ".@111First, continued\n.@304Find \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n" +
            std::string(62, 'x') + "\n");
  std::string errors;
  ASSERT_EQ(Run("mkhelp", "help.txt HELP", errors), 0) << errors;
  std::string expected = ".@111First\r\nLine one\r\n\r\nLine three\r\n";
  for (int k = 4; k <= 14; ++k) expected += "\r\n";
  expected += ".@111First, continued\r\n";
  for (int k = 1; k <= 14; ++k) expected += "\r\n";
  expected += ".@304Find \xDA\xC4\xBF\r\n" + std::string(62, 'x') + "\r\n";
  for (int k = 2; k <= 14; ++k) expected += "\r\n";
  EXPECT_EQ(Read("HELP"), expected);
}

TEST_F(HelpTools, MkhelpRefusesASourceThatBreaksThePageRules) {
  std::string fourteen;
  for (int k = 1; k <= 14; ++k) fourteen += "line\n";
  struct Case {
    std::string source, error;
  };
  const Case cases[] = {
      {".@111T\n" + fourteen + "one more\n", ":16: a page has at most 14 text lines"},
      {".@111T\n" + std::string(63, 'x') + "\n.@112U\n",
       ":2: a text line has at most 62 characters"},
      {".@111" + std::string(32, 'T') + "\n", ":1: a title has at most 31 characters"},
      {".@11x Title\n", ":1: a page header is .@, a three-digit key, then the title"},
      {".@111A\n.@112B\n.@111C\n", ":3: the pages of topic 111 do not follow each other"},
      {"text\n.@111A\n", ":1: text before the first page"},
      {".@111A\nUp \xE2\x86\x91\n", ":2: a character the manual would send as a control byte"},
      {".@111A\n\xC3\x28\n", ":2: not UTF-8"},
      {"# notes only\n", ":1: no page"},
  };
  for (const Case& c : cases) {
    Write("help.txt", c.source);
    // A file left by an earlier run would hide whether this one wrote anything, so it goes first.
    fs::remove(dir / "HELP");
    std::string errors;
    EXPECT_EQ(Run("mkhelp", "help.txt HELP", errors), 1) << c.error;
    EXPECT_EQ(errors, "help.txt" + c.error + "\n");
    EXPECT_FALSE(fs::exists(dir / "HELP")) << c.error;
  }
}

TEST_F(HelpTools, MkhelpindexWritesThePositionsOfEachTopicsPages) {
  // Pages at bytes 1, 16 and 30 of the help file; the index lines keep their line ends.
  Write("HELP", ".@111First\r\nx\r\n.@304Find\r\nx\r\n.@304More\r\n");
  // The "@" gives way to six-digit page positions closed by 000000, so topic 304 gets 000016,
  // 000030 and the end mark. The "112 Text @" line has more than a key before its "@" and stays as
  // it is.
  Write("LANG", "\"JanFeb\"\r\n\"111 @\"\r\n\"304 @\"\n\"112 Text @\"\r\n\"000\"\r\n");
  std::string errors;
  ASSERT_EQ(Run("mkhelpindex", "HELP LANG OUT", errors), 0) << errors;
  EXPECT_EQ(Read("OUT"),
            "\"JanFeb\"\r\n\"111 000001000000\"\r\n\"304 000016000030000000\"\n"
            "\"112 Text @\"\r\n\"000\"\r\n");
}

// The index and the help file must agree both ways: a line without a topic and a topic without a
// line are both refused. The latter has no line to point at, so its message carries no line
// number.
TEST_F(HelpTools, MkhelpindexRefusesAnIndexThatDoesNotMatchTheHelpFile) {
  Write("HELP", ".@111First\r\n.@304Find\r\n");
  struct Case {
    std::string language, error;
  };
  const Case cases[] = {
      {"\"111 @\"\n\"304 @\"\n\"500 @\"\n", "LANG:3: the help file has no topic 500"},
      {"\"111 @\"\n\"304 @\"\n\"111 @\"\n", "LANG:3: a second line for 111"},
      {"\"111 @\"\n", "LANG: no line \"304 @\" for topic 304 of the help file"},
  };
  for (const Case& c : cases) {
    Write("LANG", c.language);
    std::string errors;
    EXPECT_EQ(Run("mkhelpindex", "HELP LANG OUT", errors), 1) << c.error;
    EXPECT_EQ(errors, c.error + "\n");
    EXPECT_FALSE(fs::exists(dir / "OUT"));
  }
  // LANG still holds the last case, which lacks topic 304, yet the one message expected is about
  // the page header in HELP.
  Write("HELP", ".@1x1First\r\n");
  std::string errors;
  EXPECT_EQ(Run("mkhelpindex", "HELP LANG OUT", errors), 1);
  EXPECT_EQ(errors, "HELP: a page header without a three-digit key at byte 1\n");
}

}  // namespace
