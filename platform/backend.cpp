// The backend in use (terminal or test script) and the calls that go through it.
#include "platform/backend.h"

#include "platform/clock.h"

namespace pc {

namespace {

// No screen and no keyboard: waits only pass the time.
struct QuietBackend final : Backend {
  void Present() override {}
  void Pump() override {}
  void Wait(int64_t until, bool for_key) override {
    if (for_key && clock::IsVirtual()) throw ScriptExhausted{};
    clock::PassTimeTo(until);
  }
  void Shutdown(const std::string&) override {}
};

std::unique_ptr<Backend> g_backend;
int64_t g_last_present_ns = 0;

}  // namespace

Backend& CurrentBackend() {
  if (!g_backend) g_backend = std::make_unique<QuietBackend>();
  return *g_backend;
}

void SetBackend(std::unique_ptr<Backend> backend) {
  g_backend = std::move(backend);
}

void PresentThrottled() {
  int64_t now = clock::MonotonicNs();
  if (now - g_last_present_ns < 16'000'000) return;
  g_last_present_ns = now;
  CurrentBackend().Present();
}

}  // namespace pc
