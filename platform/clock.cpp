// The BIOS tick clock counted from local midnight, real or virtual, and the date beside it.
#include "platform/clock.h"

#include <time.h>

#include <chrono>
#include <cmath>

#include "platform/memory.h"

namespace pc::clock {

namespace {

bool g_virtual = false;
int64_t g_virtual_serial = 0;
uint32_t g_midnight_offset = 0;  // ticks since midnight when Serial() was 0
int64_t g_start_ns = 0;          // monotonic time when Serial() was 0
bool g_started = false;
int64_t g_last_day = 0;    // the day the counter was last read or set in: for the midnight flag
int64_t g_first_date = 0;  // the date of the counter's first day, in days since 1 January 1970

constexpr double kNsPerTick = 1e9 / kTicksPerSecond;

int64_t DaysOf(const Date& date) {
  using namespace std::chrono;
  return sys_days{year{date.year} / month{unsigned(date.month)} / day{unsigned(date.day)}}
      .time_since_epoch()
      .count();
}

// The host's local time now: the date as days since 1 January 1970, and the seconds since
// midnight.
int64_t LocalNow(double& since_midnight) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  time_t secs = now.tv_sec;
  tm local{};
  ::localtime_r(&secs, &local);
  since_midnight = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
  return DaysOf({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

void StartReal() {
  double since_midnight = 0;
  g_first_date = LocalNow(since_midnight);
  g_midnight_offset = uint32_t(since_midnight * kTicksPerSecond) % kTicksPerDay;
  g_start_ns = MonotonicNs();
  g_started = true;
  g_last_day = 0;
}

// The tick counter without its wrap: divided by kTicksPerDay it counts the midnights passed.
// Serial() goes first, as it may start the real clock and so set the offset.
int64_t UnwrappedTicks() {
  int64_t serial = Serial();
  return g_midnight_offset + serial;
}

}  // namespace

int64_t Serial() {
  if (g_virtual) return g_virtual_serial;
  if (!g_started) StartReal();
  return int64_t(double(MonotonicNs() - g_start_ns) / kNsPerTick);
}

uint32_t Ticks() {
  return uint32_t(UnwrappedTicks() % kTicksPerDay);
}

Date Today() {
  const int64_t day = UnwrappedTicks() / kTicksPerDay;
  const std::chrono::year_month_day date{
      std::chrono::sys_days{std::chrono::days{g_first_date + day}}};
  return {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day()))};
}

void SetDate(const Date& date) {
  g_first_date = DaysOf(date) - UnwrappedTicks() / kTicksPerDay;
}

int64_t NanosUntil(int64_t serial) {
  if (g_virtual) return 0;
  if (!g_started) StartReal();
  int64_t at = g_start_ns + int64_t(std::ceil(double(serial) * kNsPerTick));
  int64_t left = at - MonotonicNs();
  return left > 0 ? left : 0;
}

void PassTimeTo(int64_t serial) {
  if (g_virtual) {
    Advance(serial - g_virtual_serial);
    return;
  }
  int64_t ns = NanosUntil(serial);
  timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
  ::nanosleep(&ts, nullptr);
}

int64_t MonotonicNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void UseVirtual(uint32_t ticks) {
  g_virtual = true;
  g_virtual_serial = 0;
  g_midnight_offset = ticks % kTicksPerDay;
  g_last_day = 0;
  double since_midnight = 0;
  g_first_date = LocalNow(since_midnight);
}

void UseReal() {
  g_virtual = false;
  StartReal();
}

bool IsVirtual() {
  return g_virtual;
}

void Advance(int64_t ticks) {
  if (g_virtual && ticks > 0) g_virtual_serial += ticks;
}

void SetTicks(uint32_t ticks) {
  const Date today = Today();
  g_midnight_offset = uint32_t(
      (int64_t(ticks % kTicksPerDay) - Serial() % kTicksPerDay + kTicksPerDay) % kTicksPerDay);
  // Setting the time is not passing midnight.
  g_last_day = UnwrappedTicks() / kTicksPerDay;
  SetDate(today);
}

void SyncBda() {
  // 0040:006C the counter, 0040:0070 the flag that midnight has passed since the last read.
  int64_t total = UnwrappedTicks();
  uint32_t t = uint32_t(total % kTicksPerDay);
  int64_t day = total / kTicksPerDay;
  for (int i = 0; i < 4; ++i) mem::WriteLinear(0x46C + i, uint8_t(t >> (8 * i)));
  if (day != g_last_day) mem::WriteLinear(0x470, 1);
  g_last_day = day;
}

}  // namespace pc::clock
