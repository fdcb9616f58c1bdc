// The build tools of the shipped files: a source they cannot turn into the exact bytes, or an
// output they cannot write, stops the build with a message instead of leaving a wrong file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class DataTools : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qvt-data-tools-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // Runs a tool of data/ with the arguments; its exit status, with what it wrote to stderr.
  int Run(const std::string& tool, const std::string& arguments, std::string& errors) {
    const fs::path err = dir / "stderr.txt";
    const std::string command =
        std::string(TEST_BINARY_DIR "/data/") + tool + " " + arguments + " 2>" + err.string();
    const int status = std::system(command.c_str());
    std::ifstream in(err, std::ios::binary);
    errors.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
};

TEST_F(DataTools, MkdataRefusesACharacterWrittenInMoreBytesThanItNeeds) {
  Write("long.txt", "Caf\xC1\xA9\n");  // "i" in two bytes
  std::string errors;
  EXPECT_EQ(Run("mkdata", (dir / "long.txt").string() + " " + (dir / "OUT").string(), errors), 1);
  EXPECT_NE(errors.find(":1: not UTF-8"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(dir / "OUT"));
}

TEST_F(DataTools, MklabelsRefusesAHeaderWhoseFormatCannotBeUsed) {
  struct Case {
    const char* header;
    const char* why;
  } cases[] = {
      {".LAB11436xx020202010011210201ENG", ":1: a label has 1 to 10 lines"},
      {".LAB1143607020202010002110209GER", ":1: labels are printed 1 to 4 across"},
      {".LAB1143607020202010052110209GER", ":1: labels are printed 1 to 4 across"},
      {".LAB108360702020201000", ":1: labels are printed 1 to 4 across"},
  };
  for (const Case& c : cases) {
    Write("list", std::string(c.header) + "\r\nKEY|Ann\r\n");
    std::string errors;
    EXPECT_EQ(Run("mklabels", (dir / "list").string() + " " + (dir / "OUT").string(), errors), 1)
        << c.header;
    EXPECT_NE(errors.find(c.why), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir / "OUT.LBL")) << c.header;
  }
}

TEST_F(DataTools, MklabelsReportsFilesItCannotWrite) {
  Write("list", ".LAB1143607020202010011210201ENG\r\nKEY|Ann\r\n");
  std::string errors;
  const std::string base = (dir / "missing" / "OUT").string();
  EXPECT_EQ(Run("mklabels", (dir / "list").string() + " " + base, errors), 1);
  EXPECT_NE(errors.find(base + ".LBL: cannot be written"), std::string::npos) << errors;
  // A line count written with a blank before its digit is a line count.
  Write("list", ".LAB11436 7020202010011210201ENG\r\nKEY|Ann\r\n");
  EXPECT_EQ(Run("mklabels", (dir / "list").string() + " " + (dir / "OUT").string(), errors), 0)
      << errors;
  EXPECT_TRUE(fs::exists(dir / "OUT.IDX"));
}

}  // namespace
