#include "platform/backend.h"

#include <time.h>

#include "platform/clock.h"

namespace pc {

namespace {

// No screen and no keyboard: waits only pass the time.
struct QuietBackend final : Backend {
  void Present() override {}
  void Pump() override {}
  void Wait(int64_t until, bool for_key) override {
    if (clock::IsVirtual()) {
      if (for_key) throw ScriptExhausted{};
      clock::Advance(until - clock::Serial());
      return;
    }
    int64_t ns = clock::NanosUntil(until);
    timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
    ::nanosleep(&ts, nullptr);
  }
  void Shutdown(const std::string&) override {}
};

std::unique_ptr<Backend> g_backend;
int64_t g_last_present_ns = 0;

int64_t NowNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

Backend& CurrentBackend() {
  if (!g_backend) g_backend = std::make_unique<QuietBackend>();
  return *g_backend;
}

void SetBackend(std::unique_ptr<Backend> backend) { g_backend = std::move(backend); }

void PresentThrottled() {
  int64_t now = NowNs();
  if (now - g_last_present_ns < 16'000'000) return;
  g_last_present_ns = now;
  CurrentBackend().Present();
}

}  // namespace pc
