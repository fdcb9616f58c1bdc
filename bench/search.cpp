// The search as the user types over a full index of 300 keys: the time of one key handled by
// the search field's handler (search, key line and markers drawn), for a text found at the
// last key, for a text in no key (a full scan and a reset every key) and for BeginsWith, where
// every key holds the text but only the last begins with it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/headless.h"
#include "platform/pc.h"
#include "qvt/app/reset.h"
#include "qvt/state/state.h"
#include "qvt/ui/lab7xtrn.h"

namespace {

constexpr int kKeys = 300;

// A fresh machine whose index holds keys 1-300 made by key_of, and the search field 19.
void Prepare(std::string (*key_of)(int)) {
  pc::BootForTest();
  qvt::ResetState();
  pc::UseHeadless();
  qvt::FieldDefs[19] = {18, 13, 60, 0x020A, 0};
  qvt::RecordText = std::string(60, ' ');
  qvt::RecordCount = kKeys;
  for (int i = 1; i <= kKeys; ++i) {
    qvt::IndexKeys[size_t(i)] = key_of(i);
    qvt::IndexAddresses[size_t(i)] = 100 * i;
  }
}

std::string Customer(int i) {
  char key[40];
  std::snprintf(key, sizeof key, "CUSTOMER %03d, HIGH STREET, TOWN", i);
  return key;
}

std::string StreetFirst(int i) {
  // Every key holds "high" inside; only the last one starts with it.
  return i == kKeys ? "HIGH STREET 300" : Customer(i);
}

// A new Find, then text typed character by character into the field, each key handed to the
// handler as the form editor hands it over.
void TypeSearch(benchmark::State& state, const std::string& text, bool begins_with) {
  int64_t keys = 0;
  for (auto _ : state) {
    int16_t key = qvt::kNewFind;
    qvt::LAB7XTRN(qvt::FieldValues, key, qvt::MsgNum);
    if (begins_with) {
      key = 0x3D00;  // F3
      qvt::LAB7XTRN(qvt::FieldValues, key, qvt::MsgNum);
    }
    std::string typed;
    for (char c : text) {
      typed += c;
      qvt::FieldValues[19] = typed + std::string(60 - typed.size(), ' ');
      key = int16_t(uint8_t(c));
      qvt::LAB7XTRN(qvt::FieldValues, key, qvt::MsgNum);
      ++keys;
    }
    benchmark::DoNotOptimize(qvt::IndexKeys.data());
  }
  state.counters["per_key"] =
      benchmark::Counter(double(keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FoundAtTheLastKey(benchmark::State& state) {
  Prepare(Customer);
  TypeSearch(state, "customer 300, high", false);
}

void BM_InNoKey(benchmark::State& state) {
  Prepare(Customer);
  TypeSearch(state, "zzzzzzzzzzzzzzzzzz", false);
}

void BM_BeginsWithOnlyTheLast(benchmark::State& state) {
  Prepare(StreetFirst);
  TypeSearch(state, "high street", true);
}

BENCHMARK(BM_FoundAtTheLastKey);
BENCHMARK(BM_InNoKey);
BENCHMARK(BM_BeginsWithOnlyTheLast);

}  // namespace

BENCHMARK_MAIN();
