// The print run at full load: 300 marked labels of three lines, 99 copies each, four across,
// Epson, straight to LPT1 on a spool target (a real directory), from the answer in the print
// box to the last byte on the disk. Reports the labels and the bytes per second. Beside it,
// Cat: `cat` started as a program of its own writing the same bytes into the same directory,
// the peer of bench/print_vs_cat.sh. And LabelsPrint: the same run as `qvt-labels print
// --marked --copies 99 --across 4` runs it, its routine in this process on the same machine
// and file, timed from the request to the spool file closed as PrintRun is, and checked to
// send the record screen's bytes (bench/labels_print_vs_screen.sh).
//
//   build/bench/print_run [--benchmark_...]
//
// BENCH_PRINT_DIR: where the spool goes. BENCH_PRINT_LABELS, BENCH_PRINT_COPIES and
// BENCH_PRINT_ACROSS change the run (300, 99, 4); BENCH_PRINT_KEEP names a file that gets the
// bytes of the last run, for the benchmarks that draw them.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/cat_peer.h"
#include "labeltool/print.h"
#include "labeltool/say.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/printer.h"
#include "qvt/app/startup.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/printing/printrun.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "qvt/ui/fields.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int Setting(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : otherwise;
}
const int kLabels = Setting("BENCH_PRINT_LABELS", 300), kCopies = Setting("BENCH_PRINT_COPIES", 99),
          kAcross = Setting("BENCH_PRINT_ACROSS", 4);

std::string Shipped(const std::string& name) {
  std::ifstream in(std::string(BENCH_DATA_DIR "/") + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A machine with C:\QVT and the shipped files, LPT1 on a spool directory, and the label file
// C:\QVT\BENCH of 300 marked labels open on the record screen.
fs::path Prepare(const fs::path& top) {
  fs::remove_all(top);
  fs::create_directories(top / "c/QVT");
  for (const char* name : {"QVT.CFG", "QVT44.DIC"})
    std::ofstream(top / "c/QVT" / name) << Shipped(name);
  pc::BootForTest();
  pc::Machine().drives['C'].host = (top / "c").string();
  pc::Machine().lpt[0].target = "spool:" + (top / "printed").string();
  pc::dos::Reset();
  pc::printer::Reset();
  pc::dos::ChangeDir("C:\\QVT");
  pc::UseHeadless();
  qvt::StartUp();
  const std::string layout[][2] = {{"2", "30"}, {"3", "03"}, {"4", "00"},  {"5", "01"},
                                   {"6", "02"}, {"7", "01"}, {"23", "00"}, {"24", "4"}};
  for (const auto& [field, value] : layout) qvt::SetField(int16_t(std::stoi(field)), value);
  qvt::ApplyLayout();
  qvt::LabelDir = "C:\\QVT\\";
  qvt::LabelName = "BENCH";
  std::ofstream(top / "c/QVT/BENCH.LBL", std::ios::binary) << qvt::FileHeaderLine() << "\r\n";
  qvt::RecordCount = 0;
  for (int n = 1; n <= kLabels; ++n) {
    const std::string number = std::to_string(n);
    qvt::SetField(8, "Customer " + number);
    qvt::SetField(9, number + " High Street");
    qvt::SetField(10, "Town " + number);
    ++qvt::RecordCount;
    qvt::AppendRecord("K" + std::string(4 - number.size(), '0') + number, qvt::RecordCount);
  }
  qvt::SortIndex();
  for (int n = 1; n <= kLabels; ++n)
    qvt::IndexAddresses[size_t(n)] = -qvt::IndexAddresses[size_t(n)];
  qvt::CurrentRecord = 1;
  qvt::ReadRecord(1);
  return top / "printed";
}

// What reached the spool directory, all its jobs together.
std::string Printed(const fs::path& dir) {
  std::string bytes;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
  }
  return bytes;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

fs::path Top(const char* name) {
  const char* where = std::getenv("BENCH_PRINT_DIR");
  return fs::path(where ? where : fs::temp_directory_path().string()) /
         (name + std::to_string(getpid()));
}

// The print box: the marked labels, margin as stored, the copies, style as stored, across.
void TypePrintBox() {
  pc::Headless& keys = pc::UseHeadless();
  keys.Pause(1).Type("m\r").Pause(1).Type("\r").Pause(1).Type(std::to_string(kCopies));
  keys.Key(pc::keys::kCtrlEnter).Pause(1).Type("\r").Pause(1).Type(std::to_string(kAcross));
  keys.Key(pc::keys::kCtrlEnter);
}

void PrintJob() {
  qvt::PrintRun();
  pc::printer::EndIdleJobs(true);  // the spool file closed, as at the end of the job
}

void SetCounters(benchmark::State& state, int64_t bytes) {
  state.counters["labels"] = kLabels * kCopies;
  state.counters["bytes"] = double(bytes);
  state.counters["bytes_per_second"] =
      benchmark::Counter(double(bytes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["labels_per_second"] =
      benchmark::Counter(kLabels * kCopies, benchmark::Counter::kIsIterationInvariantRate);
}

void PrintRun(benchmark::State& state) {
  const fs::path top = Top("qvt-print-bench-");
  const fs::path printed = Prepare(top);
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(printed);
    TypePrintBox();
    state.ResumeTiming();
    PrintJob();
    state.PauseTiming();
    const std::string out = Printed(printed);
    bytes = int64_t(out.size());
    // Every label on the paper, or the figures mean nothing.
    if (const char* keep = std::getenv("BENCH_PRINT_KEEP"))
      std::ofstream(keep, std::ios::binary) << out;
    if (qvt::MsgNum != 0 || Count(out, "Customer ") != size_t(kLabels * kCopies)) {
      state.SkipWithError("not every label was printed");
      break;  // the timing is not to be resumed after an error
    }
    state.ResumeTiming();
  }
  SetCounters(state, bytes);
  fs::remove_all(top);
}

// The bytes of one print run written by cat, from a file beside the spool directory to a job
// file in it.
void Cat(benchmark::State& state) {
  const fs::path top = Top("qvt-print-cat-");
  const fs::path printed = Prepare(top);
  TypePrintBox();
  PrintJob();
  const std::string job = (top / "job.prn").string(), out = (printed / "JOB00001.PRN").string();
  std::ofstream(job, std::ios::binary) << Printed(printed);
  const int64_t bytes = int64_t(fs::file_size(job));
  bench::CatPeer cat(job, out, O_WRONLY | O_CREAT | O_TRUNC);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(printed);
    fs::create_directories(printed);
    state.ResumeTiming();
    if (!cat.Run()) state.SkipWithError("cat failed");
  }
  SetCounters(state, bytes);
  fs::remove_all(top);
}

// The run of qvt-labels print over the same file: the bytes of the record screen's run, checked
// at every run.
void LabelsPrint(benchmark::State& state) {
  const fs::path top = Top("qvt-labels-print-bench-");
  const fs::path printed = Prepare(top);
  TypePrintBox();
  PrintJob();
  const std::string on_the_screen = Printed(printed);
  labeltool::PrintRequest request;
  request.marked = true;
  request.values[size_t(qvt::RunValue::kCopies)] = kCopies;
  request.values[size_t(qvt::RunValue::kLabelsAcross)] = kAcross;
  labeltool::SetSubject("BENCH");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(printed);
    state.ResumeTiming();
    // The program ends the port's job itself: the spool file is closed when it returns.
    const int code = labeltool::PrintOpenFile(request);
    state.PauseTiming();
    if (code != 0 || Printed(printed) != on_the_screen) {
      state.SkipWithError("qvt-labels print did not send the record screen's bytes");
      break;  // the timing is not to be resumed after an error
    }
    state.ResumeTiming();
  }
  SetCounters(state, int64_t(on_the_screen.size()));
  fs::remove_all(top);
}

BENCHMARK(PrintRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LabelsPrint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
