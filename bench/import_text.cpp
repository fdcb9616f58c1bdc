// Importing a text file of about 1 MB holding 300 labels, as a Linux editor writes it (UTF-8,
// LF line ends), beside reading that same file with `cat`. The import's time includes making
// both new files reach the disk. Bytes processed are the bytes of the text file.
//
//   build/bench/import_text [--benchmark_repetitions=5]   (TMPDIR chooses the disk)
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/cat_peer.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "qvt/app/reset.h"
#include "qvt/app/startup.h"
#include "qvt/labels/filecmds.h"
#include "qvt/state/state.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kLabels = 300;

fs::path DataDir() {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "data";
}

// 300 labels of ten lines and 45 lines of notes each, which the import skips.
std::string TextFile() {
  std::string text = "Kunden, aus dem Editor\n";
  const std::string line = "Jürgen Müller, Straße 12, 8000 Zürich, Café am See ........";
  for (int i = 1; i <= kLabels; ++i) {
    text += ".@Kunde " + std::to_string(i) + "\n";
    for (int k = 1; k <= 55; ++k) text += line + "\n";
  }
  return text;
}

struct Machine {
  fs::path root = fs::temp_directory_path() / ("qvt-bench-import-" + std::to_string(getpid()));
  fs::path text = root / "QVT" / "KUNDEN.TXT";
  Machine() {
    fs::remove_all(root);
    fs::create_directories(root / "QVT");
    for (const char* name : {"QVT.CFG", "QVT44.DIC"})
      fs::copy(DataDir() / name, root / "QVT" / name);
    std::ofstream(text, std::ios::binary) << TextFile();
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

void BM_Import(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(m.root / "QVT" / "KUNDEN.LBL");
    fs::remove(m.root / "QVT" / "KUNDEN.IDX");
    qvt::LabelDir = "C:\\QVT\\";
    qvt::LabelName = "KUNDEN";
    state.ResumeTiming();
    if (qvt::ImportLabels("C:\\QVT\\KUNDEN.TXT") != qvt::kMsgDone)
      state.SkipWithError("import failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(m.text)));
  state.counters["labels"] = qvt::RecordCount;
}

// The same file read by cat, started as a program of its own, into /dev/null.
void BM_Cat(benchmark::State& state) {
  Machine m;
  bench::CatPeer cat(m.text.string(), "/dev/null", O_WRONLY);
  for (auto _ : state)
    if (!cat.Run()) state.SkipWithError("cat failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(m.text)));
  state.counters["labels"] = kLabels;  // the labels in the file: one column for both
}

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
