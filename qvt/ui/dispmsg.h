// The message line (row 3 from column 30) and the busy diamond.
#pragma once

#include <cstdint>

namespace qvt {

// Shows message MsgNum through the console in the message colours and sets MsgNum to 0; the
// cursor keeps its place and visibility.
void DISPMSG();
// A diamond that runs once along count + 1 cells of a row, keeping the screen's colours.
void DSPDIMND(int16_t row, int16_t col, int16_t count);

}  // namespace qvt
