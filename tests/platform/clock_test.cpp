// The tick counter and the date: the real clock against the host's, the virtual one through
// midnight.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/memory.h"
#include "platform/pc.h"

// Dates as failures show them.
namespace pc::clock {
void PrintTo(const Date& d, std::ostream* out) {
  *out << d.year << "-" << d.month << "-" << d.day;
}
}  // namespace pc::clock

namespace {

using pc::clock::Date;
using pc::clock::kTicksPerDay;
using pc::clock::kTicksPerSecond;

uint32_t Counter() {
  return pc::mem::PeekDword(0x40, 0x6C);
}
uint8_t MidnightFlag() {
  return pc::mem::PeekByte(0x40, 0x70);
}

TEST(Clock, MidnightFlagIsRaisedWhenTheCounterWraps) {
  pc::BootForTest();
  pc::clock::SetTicks(kTicksPerDay - 1);
  EXPECT_EQ(Counter(), kTicksPerDay - 1);
  EXPECT_EQ(MidnightFlag(), 0);
  pc::clock::Advance(2);
  EXPECT_EQ(Counter(), 1u);
  EXPECT_EQ(MidnightFlag(), 1);
}

TEST(Clock, ANewMachineHasNoMidnightBehindIt) {
  pc::BootForTest();
  pc::clock::SetTicks(kTicksPerDay - 1);
  pc::clock::Advance(2);
  ASSERT_EQ(MidnightFlag(), 1);

  pc::BootForTest();
  EXPECT_EQ(MidnightFlag(), 0);
  pc::clock::Advance(5);
  EXPECT_EQ(Counter(), 5u);
  EXPECT_EQ(MidnightFlag(), 0);
}

TEST(Clock, SettingTheTimeBackIsNoMidnight) {
  pc::BootForTest();
  pc::clock::SetTicks(kTicksPerDay - 1);
  pc::clock::Advance(2);
  ASSERT_EQ(MidnightFlag(), 1);
  pc::mem::PokeByte(0x40, 0x70, 0);  // the flag has been seen

  pc::clock::SetTicks(100);
  EXPECT_EQ(Counter(), 100u);
  EXPECT_EQ(MidnightFlag(), 0);
  pc::clock::SetTicks(kTicksPerDay - 1);
  pc::clock::Advance(1);
  EXPECT_EQ(Counter(), 0u);
  EXPECT_EQ(MidnightFlag(), 1);
}

// The host's time zone for as long as the object lives.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedZone() {
    if (saved_.empty())
      ::unsetenv("TZ");
    else
      ::setenv("TZ", saved_.c_str(), 1);
    ::tzset();
  }

 private:
  std::string saved_;
};

// The time in a zone 5 hours 30 minutes east of Greenwich, from the host's clock alone: the
// seconds since midnight, and the date.
double SecondsSinceMidnightAt530(Date& date) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t seconds = int64_t(now.tv_sec) + 5 * 3600 + 30 * 60;
  const std::chrono::year_month_day day{std::chrono::sys_days{std::chrono::days{seconds / 86400}}};
  date = {int(day.year()), int(unsigned(day.month())), int(unsigned(day.day()))};
  return double(seconds % 86400) + now.tv_nsec / 1e9;
}

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TEST(Clock, TheRealCounterStartsAtTheTicksSinceLocalMidnightAndRunsAtTheBiosRate) {
  // Half an hour off the hour, so that neither UTC nor whole hours pass for local time.
  ScopedZone zone("IST-5:30");
  pc::BootForTest();
  double before = 0, after = 0;
  uint32_t start = 0;
  Date date, today;
  do {  // a start that straddles midnight is taken again
    before = SecondsSinceMidnightAt530(date);
    pc::clock::UseReal();
    start = Counter();
    today = pc::clock::Today();
    after = SecondsSinceMidnightAt530(date);
  } while (after < before);
  EXPECT_GE(double(start), before * kTicksPerSecond - 1);
  EXPECT_LE(double(start), after * kTicksPerSecond + 1);
  EXPECT_EQ(today, date);

  // Over a short span of the host's clock the counter moves 18.2 ticks a second, give or take
  // the tick that each reading may fall short by.
  const double t0 = MonotonicSeconds();
  const uint32_t first = Counter();
  const double t1 = MonotonicSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const double t2 = MonotonicSeconds();
  const uint32_t second = Counter();
  const double t3 = MonotonicSeconds();
  const double ticks = double((second - first + kTicksPerDay) % kTicksPerDay);
  EXPECT_GE(ticks, (t2 - t1) * kTicksPerSecond - 1);
  EXPECT_LE(ticks, (t3 - t0) * kTicksPerSecond + 1);
  pc::BootForTest();
}

TEST(Clock, TheDateMovesOnAtMidnightAndStaysWhenTheTimeIsSet) {
  pc::BootForTest();
  pc::clock::SetDate({1999, 12, 31});
  pc::clock::SetTicks(kTicksPerDay - 1);
  EXPECT_EQ(pc::clock::Today(), (Date{1999, 12, 31}));
  pc::clock::Advance(1);
  EXPECT_EQ(pc::clock::Today(), (Date{2000, 1, 1}));
  pc::clock::SetTicks(kTicksPerDay - 1);
  EXPECT_EQ(pc::clock::Today(), (Date{2000, 1, 1}));
  pc::clock::SetTicks(5);
  EXPECT_EQ(pc::clock::Today(), (Date{2000, 1, 1}));
  pc::clock::SetDate({2000, 2, 28});
  pc::clock::Advance(kTicksPerDay);
  EXPECT_EQ(pc::clock::Today(), (Date{2000, 2, 29}));
  pc::clock::Advance(kTicksPerDay);
  EXPECT_EQ(pc::clock::Today(), (Date{2000, 3, 1}));
}

}  // namespace
