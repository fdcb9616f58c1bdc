// The line a side-by-side bench gives bench/all.sh for each figure, on standard output:
// ROW, the measure, ours and the peer's with their units, and ours over the peer's (or "-"
// when the peer's is nothing). The benches' own tables go to standard error, for a reader.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace bench {

inline std::string Figure(const char* format, double value, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return std::string(text) + " " + unit;
}

// The ratio is ours over the peer's unless the bench gives its own (a median of paired
// runs' ratios, say).
inline void Row(const std::string& measure, double ours, double peer, const char* format,
                const char* unit, double ratio = std::nan("")) {
  if (std::isnan(ratio) && peer != 0) ratio = ours / peer;
  std::printf("ROW\t%s\t%s\t%s\t", measure.c_str(), Figure(format, ours, unit).c_str(),
              Figure(format, peer, unit).c_str());
  if (std::isnan(ratio))
    std::printf("-\n");
  else
    std::printf("%.3g\n", ratio);
  std::fflush(stdout);
}

}  // namespace bench
