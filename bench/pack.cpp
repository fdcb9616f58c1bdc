// Packing a label file of about 10 MB (300 current records among many superseded copies)
// beside a plain copy of a file of the same size through the same DOS layer, both made to
// reach the disk. Bytes processed are the bytes of the data file read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "qvt/app/reset.h"
#include "qvt/app/startup.h"
#include "qvt/labels/filecmds.h"
#include "qvt/state/state.h"

namespace {

namespace fs = std::filesystem;
constexpr size_t kTargetBytes = 10 << 20;
constexpr int kRecords = 300;

fs::path DataDir() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "data";
}
void Spill(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A data file whose records have been saved again and again: every copy but the last of each
// record is superseded. The index points to the last copies.
void BuildWorkedFile(std::string& data, std::string& index) {
  data = ".LAB1143607020202010011210201ENG\r\n";
  std::vector<int32_t> last(kRecords);
  for (int n = 0; data.size() < kTargetBytes; ++n) {
    int r = n % kRecords;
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

void BM_Pack(benchmark::State& state) {
  Machine m;
  std::string data, index;
  BuildWorkedFile(data, index);
  for (auto _ : state) {
    state.PauseTiming();
    Spill(m.root / "QVT" / "WORK.LBL", data);
    Spill(m.root / "QVT" / "WORK.IDX", index);
    qvt::LabelDir = "C:\\QVT\\";
    qvt::LabelName = "WORK";
    pc::Headless& script = pc::UseHeadless();
    script.Type("Y\r");
    state.ResumeTiming();
    qvt::PackLabelFile();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  state.counters["packed_bytes"] = double(fs::file_size(m.root / "QVT" / "WORK.LBL"));
}

void BM_PlainCopy(benchmark::State& state) {
  Machine m;
  std::string data, index;
  BuildWorkedFile(data, index);
  Spill(m.root / "QVT" / "SOURCE.DAT", data);
  std::vector<char> buffer(32768);
  for (auto _ : state) {
    pc::dos::Handle in = pc::dos::Open("C:\\QVT\\SOURCE.DAT", pc::dos::Mode::Input);
    pc::dos::Handle out = pc::dos::Open("C:\\QVT\\COPY.DAT", pc::dos::Mode::Output);
    for (int32_t n; (n = pc::dos::Read(in, buffer.data(), int32_t(buffer.size()))) > 0;)
      pc::dos::Write(out, buffer.data(), n);
    pc::dos::Commit(out);
    pc::dos::Close(in);
    pc::dos::Close(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
