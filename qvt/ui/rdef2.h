// Single fields of the global form.
#pragma once

#include <cstdint>

namespace qvt {

// Gives field n its start text: its part of RecordText, which begins after the lengths of
// fields 1 to n - 1 and is as long as field n.
void GETFLD(int16_t n);

}  // namespace qvt
