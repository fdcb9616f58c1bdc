// The check value's inner loop alone, over a buffer in memory: what CHECKER as a whole is
// measured against.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "checker/checkvalue.h"

namespace {

void BM_UpdateCheckValue(benchmark::State& state) {
  std::vector<uint8_t> buffer(size_t(state.range(0)));
  uint32_t seed = 12345;
  for (uint8_t& byte : buffer) byte = uint8_t((seed = seed * 1103515245 + 12345) >> 23);
  uint16_t value = 0;
  for (auto _ : state) {
    value = checker::UpdateCheckValue(value, buffer.data(), buffer.size());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// One chunk of the file pass, and a run too large for the first-level cache.
BENCHMARK(BM_UpdateCheckValue)->Arg(16384)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
