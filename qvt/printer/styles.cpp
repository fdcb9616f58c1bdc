// The style codes and their style words.
#include "qvt/printer/styles.h"

#include <cstddef>

namespace qvt {

const std::array<int16_t, 20> StyleTable = {0,  1,  4,  5,  8,  16, 17, 20, 21, 24,
                                            32, 33, 36, 40, 49, 52, 56, -1, -1, -1};

int16_t StyleWordOf(int16_t code) {
  // Each category spans 17 codes from a multiple of 20: 0-16, 20-36, ... 80-96.
  if (code < 0 || code > 96 || code % 20 > 16) return -1;
  int16_t flags = 0;
  // A code lies in one category only, so at most one of these applies.
  if (code >= 80) {
    code = int16_t(code - 80);
    flags = 8;
  }
  if (code >= 60) {
    code = int16_t(code - 60);
    flags |= 1;
  }
  if (code >= 40) {
    code = int16_t(code - 40);
    flags |= 2;
  }
  if (code >= 20) {
    code = int16_t(code - 20);
    flags |= 4;
  }
  return int16_t(StyleTable[size_t(code)] + 256 * flags);
}

}  // namespace qvt
