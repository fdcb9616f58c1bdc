// CHECKER filename.ext: prints the check value of one file, a dot per chunk while it reads.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checker/checkvalue.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/host_options.h"
#include "platform/pc.h"

namespace checker {

namespace {

constexpr int64_t kChunkBytes = 16384;

void PrintLine(const std::string& text) {
  std::fputs((text + "\r\n").c_str(), stdout);
}

// A file to check: its length, taken before the first read, and how to read its next bytes.
struct Source {
  int64_t length = 0;
  std::function<int64_t(uint8_t* buffer, int64_t count)> read;
  std::function<void()> close;
};

// A file (never a directory) on a drive of the PC; found tells whether it exists. Errors stay
// quiet: a name that DOS cannot use is simply not a DOS file.
std::optional<Source> OpenDosFile(const std::string& name, bool& found) {
  pc::ScopedErrorHandler quiet(pc::IgnoreErrors);
  int attributes = pc::dos::GetAttributes(name);  // wildcards name no file here
  found = attributes >= 0 && !(attributes & pc::dos::kAttrDirectory);
  if (!found) return std::nullopt;
  pc::dos::Handle handle = pc::dos::Open(name, pc::dos::Mode::Input);
  int64_t length = handle < 0 ? -1 : pc::dos::FullLength(handle);
  if (length < 0) {
    if (handle >= 0) pc::dos::Close(handle);
    return std::nullopt;
  }
  return Source{length,
                [handle](uint8_t* buffer, int64_t count) {
                  pc::ScopedErrorHandler quiet(pc::IgnoreErrors);
                  return int64_t(pc::dos::Read(handle, buffer, int32_t(count)));
                },
                [handle] { pc::dos::Close(handle); }};
}

// A regular file by its host path, relative to the working directory.
std::optional<Source> OpenHostFile(const std::string& name, bool& found) {
  std::error_code error;
  found = std::filesystem::is_regular_file(name, error);
  if (!found) return std::nullopt;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  // Large host reads: the chunks stay 16384 bytes, the system calls become few.
  if (file) std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
  int64_t length = int64_t(std::filesystem::file_size(name, error));
  if (!file || error) {
    if (file) std::fclose(file);
    return std::nullopt;
  }
  return Source{length,
                [file](uint8_t* buffer, int64_t count) {
                  return int64_t(std::fread(buffer, 1, size_t(count), file));
                },
                [file] { std::fclose(file); }};
}

// The file pass: one dot per chunk read. False when a chunk cannot be read whole.
bool CheckPass(const Source& source, uint16_t& value) {
  using Clock = std::chrono::steady_clock;
  std::vector<uint8_t> chunk(kChunkBytes);
  Clock::time_point shown = Clock::now();
  for (int64_t remaining = source.length; remaining > 0;) {
    int64_t n = std::min(remaining, kChunkBytes);
    if (source.read(chunk.data(), n) != n) return false;
    value = UpdateCheckValue(value, chunk.data(), size_t(n));
    std::fputc('.', stdout);
    // The dots show the progress; a few times a second is enough for the eye, and a write per
    // chunk would cost more than the reading.
    if (Clock::now() - shown >= std::chrono::milliseconds(100)) {
      std::fflush(stdout);
      shown = Clock::now();
    }
    remaining -= n;
  }
  return true;
}

int Main() {
  PrintLine(std::string(18, ' ') + "File Integrity Checker (Version 1.00)");
  const std::string& tail = pc::CommandTail();
  std::string name = tail.substr(std::min(tail.find_first_not_of(" \t"), tail.size()));
  if (name.empty()) {
    PrintLine("Usage: CHECKER filename.ext");
    return 0;
  }
  bool found = false;
  std::optional<Source> source = OpenDosFile(name, found);
  if (!found) source = OpenHostFile(name, found);
  if (!source) {
    PrintLine(found ? "Cannot read file" : "File not found");
    return 1;
  }
  uint16_t value = 0;
  bool complete = CheckPass(*source, value);
  source->close();
  PrintLine("");
  PrintLine(complete ? "Check value: " + CheckValueText(value) : "Cannot read file");
  // A script that checks files learns from the status whether it got a check value.
  return complete ? 0 : 1;
}

}  // namespace

}  // namespace checker

namespace {

const char kUsage[] =
    "Usage: qvt-checker FILE\n"
    "       qvt-checker --help | --version\n"
    "\n"
    "CHECKER, the label suite's file check-value tool: reads FILE, a DOS name on a\n"
    "drive of the emulated PC or else a path on this machine, writes a dot for every\n"
    "16 KB it reads and then the file's check value as four hexadecimal digits.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Everything after the program's name is the file's name. See qvt-checker(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto code = pc::AnswerHostOption(argc, argv, "qvt-checker", kUsage)) return *code;
  return pc::RunProgram({"CHECKER.EXE", false}, argc, argv, checker::Main);
}
