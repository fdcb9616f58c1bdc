// The scrolling list of label keys with their marks, in the list window of the find panel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvt {

// Modes: the first call of an open list window draws the list afresh and waits for a key that
// ends the list; the following calls keep its scroll position and return after every key.
constexpr int16_t kListFirstCall = 0, kListNextCall = 2;

// Shows entries 1 to count of keys (up to the last non-empty one) from row 6, column 5 down to
// row bottom - 1, each behind a check mark when its address is negative, and moves the
// highlight with Up, Down, PgUp, PgDn, Home and End; Up and Down pass over separator lines
// (keys that begin with character 196). current: in the entry to highlight, out the entry
// highlighted. key_out: KeyText of the key that ended the list; on the first call only Enter,
// Esc, the blank or T (either case) end it. width is the last column of the highlight;
// params holds the highlight (integer 15) and normal (integer 13) attributes.
void LABVMENU(const std::vector<std::string>& keys, const std::vector<int32_t>& addresses,
              int16_t& current, int16_t width, int16_t bottom, std::string& key_out, int16_t mode,
              const std::array<int16_t, 20>& params, int16_t count);

}  // namespace qvt
