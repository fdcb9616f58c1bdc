// Runs the real checker binary on a machine of its own and compares every output byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kTitle = std::string(18, ' ') + "File Integrity Checker (Version 1.00)\r\n";

std::string Result(const std::string& dots, const std::string& value) {
  return kTitle + dots + "\r\nCheck value: " + value + "\r\n";
}

// n bytes of every value, in a pattern that shifts every 512 bytes.
std::string Bytes(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = char(i * 131 + (i >> 9));
  return bytes;
}

// A machine whose drive C holds C:\QVT; the program runs in the host directory "work".
class CheckerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qvt-checker-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "c/QVT");
    fs::create_directories(root_ / "work/subdir");
    std::ofstream(root_ / "machine.ini") << "drive.C = " << (root_ / "c").string() << "\n";
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(root_ / path, std::ios::binary) << bytes;
  }

  // The bytes the program writes on standard output; its exit code goes to exit_code.
  std::string Run(const std::vector<std::string>& args, int& exit_code) {
    std::string command = "cd '" + (root_ / "work").string() + "' && QVT_HOME='" + root_.string() +
                          "' QVT_MACHINE='" + (root_ / "machine.ini").string() + "' '" +
                          TEST_BINARY_DIR "/checker/checker'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + (root_ / "out").string() + "' 2>&1";
    int status = std::system(command.c_str());
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(root_ / "out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(out), {});
  }

  fs::path root_;
};

TEST_F(CheckerProgram, PrintsExactlyWhatItShould) {
  Write("c/QVT/ABC.TXT", "abc");
  Write("c/QVT/EMPTY.DAT", "");
  Write("work/one.txt", "a");
  Write("work/digits", "123456789");
  Write("work/chunk.bin", Bytes(16384));
  Write("work/chunk1.bin", Bytes(16385));
  Write("work/zeros.bin", std::string(16385, '\0'));
  Write("work/two words.txt", "abc");
  struct Case {
    std::vector<std::string> args;
    std::string output;
    int exit_code = 0;  // 1: no check value
  } cases[] = {
      {{}, kTitle + "Usage: CHECKER filename.ext\r\n"},
      {{" \t "}, kTitle + "Usage: CHECKER filename.ext\r\n"},
      {{"ABC.TXT"}, Result(".", "3EB5")},  // a DOS name in the current DOS directory
      {{"c:\\qvt\\abc.txt"}, Result(".", "3EB5")},
      {{"EMPTY.DAT"}, kTitle + "\r\nCheck value: 0000\r\n"},
      {{"one.txt"}, Result(".", "1D87")},  // a host path from the working directory
      {{"\t one.txt"}, Result(".", "1D87")},
      {{"digits"}, Result(".", "4639")},
      // Values worked out once apart from the program: zeros leave the value at 0.
      {{"chunk.bin"}, Result(".", "0DC8")},
      {{"chunk1.bin"}, Result("..", "10CF")},
      {{"zeros.bin"}, Result("..", "0000")},
      {{"two", "words.txt"}, Result(".", "3EB5")},  // blanks belong to the name
      {{"one.txt", "x"}, kTitle + "File not found\r\n", 1},
      {{"missing.txt"}, kTitle + "File not found\r\n", 1},
      {{"/nonexistent"}, kTitle + "File not found\r\n", 1},
      {{"subdir"}, kTitle + "File not found\r\n", 1},
      {{"C:\\QVT"}, kTitle + "File not found\r\n", 1},
      {{"*.TXT"}, kTitle + "File not found\r\n", 1},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    int exit_code = -1;
    EXPECT_EQ(Run(c.args, exit_code), c.output) << shown;
    EXPECT_EQ(exit_code, c.exit_code) << shown;
  }
}

// A DOS length stops at 2 GiB; the check value is still over every byte of a longer file. The
// file is sparse: zeros leave the value at 0, so it is the value of the bytes at its end.
TEST_F(CheckerProgram, FileLongerThanTwoGigabytesIsReadToItsEnd) {
  const int64_t zeros = int64_t(1) << 31;
  fs::path big = root_ / "c/QVT/BIG.DAT";
  std::ofstream(big) << "";
  fs::resize_file(big, uintmax_t(zeros));
  std::ofstream(big, std::ios::binary | std::ios::app) << "abc";
  int exit_code = -1;
  std::string out = Run({"BIG.DAT"}, exit_code);
  EXPECT_EQ(exit_code, 0);
  ASSERT_EQ(out.rfind(kTitle, 0), 0u);
  EXPECT_EQ(std::count(out.begin() + long(kTitle.size()), out.end(), '.'), zeros / 16384 + 1);
  std::string end = "\r\nCheck value: 3EB5\r\n";
  EXPECT_EQ(out.substr(out.size() - std::min(out.size(), end.size())), end);
}

TEST_F(CheckerProgram, FileThatCannotBeOpenedGetsOneLine) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Write("work/secret.txt", "abc");
  fs::permissions(root_ / "work/secret.txt", fs::perms::none);
  int exit_code = -1;
  EXPECT_EQ(Run({"secret.txt"}, exit_code), kTitle + "Cannot read file\r\n");
  EXPECT_EQ(exit_code, 1);
}

TEST_F(CheckerProgram, FileShorterThanItsLengthGetsOneLine) {
  // The kernel gives its attribute files a length of 4096 and far fewer bytes.
  const char* file = "/sys/kernel/mm/transparent_hugepage/enabled";
  if (!fs::exists(file)) GTEST_SKIP() << file << " is not there";
  int exit_code = -1;
  EXPECT_EQ(Run({file}, exit_code), kTitle + "\r\nCannot read file\r\n");
  EXPECT_EQ(exit_code, 1);
}

}  // namespace
