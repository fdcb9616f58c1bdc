// The fixture of the tests that run qvt-labels as a process: a PC of the test's own with the
// shipped files in C:\QVT, label files made by hand, and what the program writes and leaves.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace labeltooltest {

namespace fs = std::filesystem;

struct Result {
  int exit_code = -1;
  std::string out, err;
};

// A record of a label file made by hand: its key, mark, the line count its header gives and
// its body lines as the data file holds them (code page 437).
struct Record {
  std::string key;
  bool marked = false;
  int header_lines = 0;
  std::vector<std::string> lines;
};

inline std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + end.size();
  }
  return lines;
}

class LabelsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qvt-labels-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "c/QVT");
    fs::create_directories(root_ / "work");
    for (const char* name : {"QVT.CFG", "QVT44.DIC", "QVT49.DIC", "ADDRESS.LBL", "ADDRESS.IDX"})
      fs::copy_file(fs::path(TEST_BINARY_DIR) / "data" / name, root_ / "c/QVT" / name);
    Profile("");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root_ / "c", fs::perms::owner_all, ignored);
    fs::remove_all(root_);
  }

  void Profile(const std::string& more) {
    std::ofstream(root_ / "machine.ini") << "drive.C = " << (root_ / "c").string() << "\n" << more;
  }

  void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // NAME.LBL and NAME.IDX of lines_per_label lines (width 36) holding the records.
  void WriteLabelFile(const fs::path& base, int lines_per_label,
                      const std::vector<Record>& records) {
    char count[3];
    std::snprintf(count, sizeof count, "%02d", lines_per_label);
    WriteLabelFile(base, "36" + std::string(count) + "0202020100" + "1", records);
  }
  // The same of a label format written as the file holds it: width, lines per label, left
  // margin, lines between, columns between, copies and style code in two digits each, then
  // labels across in one ("10020501020100" "1").
  void WriteLabelFile(const fs::path& base, const std::string& format,
                      const std::vector<Record>& records) {
    std::string data = ".LAB114" + format + "1210201ENG\r\n";
    std::string index = ".LAB114" + std::string(3 - std::to_string(records.size()).size(), '0') +
                        std::to_string(records.size()) + "000000000000\r\n";
    for (const Record& r : records) {
      char header[16];
      std::snprintf(header, sizeof header, ".@A%02d%.2s000000", r.header_lines, format.c_str());
      data += std::string(header) + "\r\n";
      const size_t address = data.size() + 1;
      for (const std::string& line : r.lines) data += line + "\r\n";
      index += "\"" + r.key + "\", " + (r.marked ? "-" : "") + std::to_string(address) + " \r\n";
    }
    Write(base.string() + ".LBL", data);
    Write(base.string() + ".IDX", index);
  }

  // The shell's command that runs the program with the args on the test's PC, in the host
  // folder work; wrapper (a tracer, say) goes before the program.
  std::string CommandLine(const std::vector<std::string>& args, const std::string& wrapper = "") {
    std::string command = "cd '" + (root_ / "work").string() + "' && QVT_HOME='" + root_.string() +
                          "' QVT_MACHINE='" + (root_ / "machine.ini").string() + "' " + wrapper +
                          " '" TEST_BINARY_DIR "/labeltool/qvtlabels'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    return command;
  }

  // Runs the program in the host folder work (outside the PC's drives: the current DOS
  // directory is C:\QVT); stdout_to replaces the file its standard output goes to.
  Result Run(const std::vector<std::string>& args, const std::string& stdout_to = "") {
    std::string command = CommandLine(args);
    const std::string out = stdout_to.empty() ? (root_ / "out").string() : stdout_to;
    command += " >'" + out + "' 2>'" + (root_ / "err").string() + "' </dev/null";
    int status = std::system(command.c_str());
    Result result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (stdout_to.empty()) result.out = Read(root_ / "out");
    result.err = Read(root_ / "err");
    return result;
  }

  // Every file under the folder with its size and time of change.
  std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      struct stat st;
      ::lstat(entry.path().c_str(), &st);
      tree[entry.path().string()] = std::to_string(st.st_size) + " " +
                                    std::to_string(st.st_mtim.tv_sec) + "." +
                                    std::to_string(st.st_mtim.tv_nsec);
    }
    return tree;
  }

  fs::path root_;
};

}  // namespace labeltooltest
