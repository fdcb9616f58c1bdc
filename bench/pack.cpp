// Packing a label file beside `cp FILE X && sync`, the plain safe copy a user would compare it
// with, for a file of 1 MB and one of 100 MB: 300 current records among copies superseded by
// saves in no particular order. The pack is timed from the key that starts it to "Done"; the
// copy as the two commands, each a process of its own. Paired runs, one after the other, on
// a disk with nothing else waiting to be written; the medians and the median of the pairs'
// ratios.
//
//   build/bench/pack [RUNS]   (TMPDIR chooses the disk)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/row.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "qvt/app/reset.h"
#include "qvt/app/startup.h"
#include "qvt/labels/filecmds.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRecords = 300;

fs::path DataDir() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "data";
}

void Spill(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A data file of about `bytes` whose records have been saved again and again, each save of a
// record picked at random: the index points to the last copies, which lie scattered over the
// file's end in no order of their keys.
void BuildWorkedFile(size_t bytes, std::string& data, std::string& index) {
  data = ".LAB1143607020202010011210201ENG\r\n";
  data.reserve(bytes + 256);
  std::vector<int32_t> last(kRecords);
  uint32_t seed = 12345;
  for (int n = 0; data.size() < bytes || n < kRecords; ++n) {
    seed = seed * 1103515245u + 12345u;
    const int r = n < kRecords ? n : int((seed >> 8) % kRecords);
    data += ".@A0736000000\r\n";
    last[size_t(r)] = int32_t(data.size()) + 1;
    data += "Customer " + std::to_string(r) + "\r\n" + std::to_string(n) +
            " Long Street Name Road\r\nSome Town\r\nA County\r\nPOST CODE\r\n\r\n\r\n";
  }
  char head[32];
  std::snprintf(head, sizeof head, ".LAB114%03d999000000000", kRecords);
  index = std::string(head) + "\r\n";
  for (int r = 0; r < kRecords; ++r) {
    char key[16];
    std::snprintf(key, sizeof key, "K%04d", r);
    index += "\"" + std::string(key) + "\", " + std::to_string(last[size_t(r)]) + " \r\n";
  }
}

// QVT on a headless PC whose drive C: is a scratch directory, with the shipped configuration
// and language file.
struct Machine {
  fs::path root = fs::temp_directory_path() / ("qvt-bench-pack-" + std::to_string(getpid()));
  Machine() {
    fs::remove_all(root);
    fs::create_directories(root / "QVT");
    for (const char* name : {"QVT.CFG", "QVT44.DIC"})
      fs::copy(DataDir() / name, root / "QVT" / name);
    pc::BootForTest();
    qvt::ResetState();
    pc::Machine().drives['C'].host = root.string();
    pc::dos::Reset();
    pc::dos::ChangeDir("C:\\QVT");
    qvt::ProgramDir = "C:\\QVT\\";
    pc::UseHeadless();
    qvt::StartUp();
  }
  ~Machine() { fs::remove_all(root); }
};

bool Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int status = 0;
  return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 &&
         waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Milliseconds from the key that starts the pack to "Done"; negative when it did not end so.
double TimePack(Machine& m, const std::string& data, const std::string& index) {
  Spill(m.root / "QVT" / "WORK.LBL", data);
  Spill(m.root / "QVT" / "WORK.IDX", index);
  sync();
  qvt::LabelDir = "C:\\QVT\\";
  qvt::LabelName = "WORK";
  pc::UseHeadless().Type("Y\r");
  const Clock::time_point start = Clock::now();
  qvt::PackLabelFile();
  const bool done = qvt::MsgNum == qvt::kMsgDone;
  qvt::DISPMSG();
  const double ms = MsSince(start);
  // The old data file is freed after "Done": that is let finish before anything else is timed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return done ? ms : -1;
}

// Milliseconds of `cp FILE X && sync`, X a new file; negative when a command failed.
double TimeCopy(const fs::path& file, const fs::path& copy) {
  fs::remove(copy);
  sync();
  const Clock::time_point start = Clock::now();
  const bool ran = Run({"cp", file.string(), copy.string()}) && Run({"sync"});
  return ran ? MsSince(start) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
  Machine m;
  std::fprintf(stderr, "%d runs                          %8s %8s %8s\n", runs, "pack", "cp+sync",
               "ratio");
  for (const size_t mb : {1, 100}) {
    std::string data, index;
    BuildWorkedFile(mb << 20, data, index);
    const fs::path source = m.root / "SOURCE.LBL", copy = m.root / "X";
    Spill(source, data);
    std::vector<double> ours, theirs, ratios;
    for (int i = -1; i < runs; ++i) {  // the first pair warms the caches and is not counted
      const double pack = TimePack(m, data, index);
      const double cp = TimeCopy(source, copy);
      if (pack < 0 || cp < 0) {
        std::fprintf(stderr, "a pack or a copy of the %zu MB file failed\n", mb);
        return 1;
      }
      if (i < 0) continue;
      ours.push_back(pack);
      theirs.push_back(cp);
      ratios.push_back(pack / cp);
    }
    fs::remove(source);
    fs::remove(copy);
    std::fprintf(stderr, "pack of a %3zu MB label file, ms  %8.2f %8.2f %8.2f\n", mb, Median(ours),
                 Median(theirs), Median(ratios));
    bench::Row("pack of a " + std::to_string(mb) + " MB label file", Median(ours), Median(theirs),
               "%.2f", "ms", Median(ratios));
  }
  return 0;
}
