// Reading a record costs one seek and a few line reads, whatever the size of the data file:
// ReadRecord of records near the end of data files of 1 MB and 100 MB that hold many
// superseded copies of the same labels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "qvt/app/mainmenu.h"
#include "qvt/app/reset.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "qvt/ui/fields.h"

namespace {

const std::filesystem::path& Drive() {
  static const std::filesystem::path root = [] {
    auto dir = std::filesystem::temp_directory_path() /
               ("qvt-bench-records-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::atexit([] { std::filesystem::remove_all(Drive()); });
    return dir;
  }();
  return root;
}

void Boot() {
  static bool booted = [] {
    pc::BootForTest();
    pc::Machine().drives['C'].host = Drive().string();
    pc::dos::Reset();
    qvt::ResetState();
    qvt::VersionTag = ".LAB114";
    qvt::LabelDir = "C:\\";
    qvt::SetField(2, "36");
    qvt::SetField(3, "07");
    qvt::ApplyLayout();
    for (int16_t f = 8; f <= 17; ++f) qvt::FieldDefs[size_t(f)] = {int16_t(f - 2), 14, 36, 0, 0};
    return true;
  }();
  (void)booted;
}

// A data file of about megabytes MB: copy after copy of 300 labels. The index entries 1 and 2 point
// at a record near the end and one 64 KB before it, so that every read has to go to the file rather
// than to what the last read fetched.
std::string MakeDataFile(int64_t megabytes) {
  std::string name = "R" + std::to_string(megabytes);
  std::ofstream out(Drive() / (name + ".LBL"), std::ios::binary);
  std::string bytes = ".LAB1143607020202010011210201ENG\r\n";
  int64_t size = 0;
  std::vector<int32_t> addresses;
  const int64_t target = megabytes << 20;
  for (int copy = 0; size + int64_t(bytes.size()) < target; ++copy) {
    for (int label = 0; label < 300; ++label) {
      bytes += ".@U0736000000\r\n";  // readers never consult the status letter
      addresses.push_back(int32_t(size + int64_t(bytes.size()) + 1));
      bytes += "Label " + std::to_string(label) + " copy " + std::to_string(copy) +
               "\r\n12 High Street\r\nLong Ditton\r\nSurbiton\r\nSurrey KT6 5XX\r\n\r\n\r\n";
    }
    out << bytes;
    size += int64_t(bytes.size());
    bytes.clear();
  }
  qvt::RecordCount = 2;
  qvt::IndexAddresses[1] = addresses.back();
  qvt::IndexAddresses[2] = *std::find_if(addresses.rbegin(), addresses.rend(),
                                         [&](int32_t a) { return a < addresses.back() - 65536; });
  return name;
}

void BM_ReadRecordNearTheEnd(benchmark::State& state) {
  Boot();
  qvt::CloseAllSlots();
  qvt::LabelName = MakeDataFile(state.range(0));
  int16_t n = 1;
  for (auto _ : state) {
    qvt::ReadRecord(n);
    benchmark::DoNotOptimize(qvt::FieldValues[8].data());
    n = int16_t(3 - n);
  }
  if (qvt::FieldValues[8].substr(0, 6) != "Label ") state.SkipWithError("the record did not read");
  qvt::CloseAllSlots();
  std::filesystem::remove(Drive() / (qvt::LabelName + ".LBL"));
  state.SetLabel(std::to_string(state.range(0)) + " MB data file");
}
BENCHMARK(BM_ReadRecordNearTheEnd)->Arg(1)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
