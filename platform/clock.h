// The BIOS tick clock: 1193180/65536 ticks a second counted from local midnight, wrapping at
// midnight as the BIOS does, and the date that DOS keeps beside it. Tests switch to a virtual
// clock that moves only when told.
#pragma once

#include <cstdint>

namespace pc::clock {

constexpr uint32_t kTicksPerDay = 0x1800B0;
constexpr double kTicksPerSecond = 1193180.0 / 65536.0;

// Ticks since this process started, never wrapping: what deadlines are measured in.
int64_t Serial();
// The BIOS tick counter (0040:006C): ticks since midnight.
uint32_t Ticks();
// Nanoseconds from now until Serial() reaches serial (0 when it has).
int64_t NanosUntil(int64_t serial);
// Lets time pass until Serial() reaches serial: the virtual clock jumps there, the real one is
// slept (a signal may end the sleep early).
void PassTimeTo(int64_t serial);
// The host's monotonic clock in nanoseconds: for spans of real time shorter than a tick.
int64_t MonotonicNs();

struct Date {
  int year = 1980, month = 1, day = 1;
  bool operator==(const Date&) const = default;
};
// The date the PC reports (DOS service 2Ah): the local date when the clock started, one day
// later at every midnight the counter passes.
Date Today();
// Sets the date the PC reports (DOS service 2Bh) for the day the counter is in.
void SetDate(const Date& date);

// Virtual clock for tests: time stands still until Advance moves it. Its date is the host's
// until SetDate sets another.
void UseVirtual(uint32_t ticks_since_midnight);
void UseReal();
bool IsVirtual();
void Advance(int64_t ticks);
// Sets the virtual counter (to test the wrap at midnight); the date stays.
void SetTicks(uint32_t ticks_since_midnight);

// Writes the counter and the midnight flag into the BIOS data area.
void SyncBda();

}  // namespace pc::clock
