// What a save does to the index over a full file of 300 keys: the index sorted again and the
// saved record found at its new place by its address, for a key that moves from one end of the
// index to the other and for one that keeps its place; and the key built from its recipe.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/headless.h"
#include "platform/pc.h"
#include "qvt/app/reset.h"
#include "qvt/labels/records.h"
#include "qvt/state/state.h"

namespace {

constexpr int16_t kKeys = 300;

// A fresh machine whose index holds 300 customer keys in key order, every tenth one marked.
void Prepare() {
  pc::BootForTest();
  qvt::ResetState();
  pc::UseHeadless();
  qvt::RecordCount = kKeys;
  for (int16_t i = 1; i <= kKeys; ++i) {
    char key[48];
    std::snprintf(key, sizeof key, "CUSTOMER %03d, HIGH STREET, TOWN", i);
    qvt::IndexKeys[size_t(i)] = key;
    qvt::IndexAddresses[size_t(i)] = (i % 10 == 0 ? -1 : 1) * (35 + 100 * i);
  }
}

// Each save gives the current record a key that sorts to the other end of the index.
void MovingKey(benchmark::State& state) {
  Prepare();
  qvt::CurrentRecord = 1;
  bool to_end = true;
  for (auto _ : state) {
    qvt::IndexKeys[size_t(qvt::CurrentRecord)] = to_end ? "ZZ LAST" : "AA FIRST";
    qvt::SortIndexKeepingCurrent();
    benchmark::DoNotOptimize(qvt::CurrentRecord);
    to_end = !to_end;
  }
  if (qvt::CurrentRecord != 1 && qvt::CurrentRecord != kKeys)
    state.SkipWithError("the saved record was not found at its place");
}
BENCHMARK(MovingKey);

// A save of changed lines under the same key: the index is already in order.
void KeptKey(benchmark::State& state) {
  Prepare();
  qvt::CurrentRecord = 150;
  for (auto _ : state) {
    qvt::SortIndexKeepingCurrent();
    benchmark::DoNotOptimize(qvt::CurrentRecord);
  }
  if (qvt::CurrentRecord != 150) state.SkipWithError("the saved record moved");
}
BENCHMARK(KeptKey);

// The longest recipe: twenty parts, every line of a ten-line label once.
void LongRecipe(benchmark::State& state) {
  Prepare();
  qvt::FieldValues[3] = "10";
  for (int16_t f = 8; f <= 17; ++f) qvt::FieldValues[size_t(f)] = std::string(60, 'x');
  const std::string recipe = "R1/R2/R3/R4/R5/R6/R7/R8/R9/R0/A/B/C/D/E/F/G/H/I/J";
  for (auto _ : state) benchmark::DoNotOptimize(qvt::KeyFromRecipe(recipe));
}
BENCHMARK(LongRecipe);

}  // namespace

BENCHMARK_MAIN();
