// A question answered by typing one of the answer letters into a one-character field.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// The position of the typed letter in answers (1 = the first), or 27 for Esc.
int16_t ANSWER2(int16_t& field, std::string& answers);

}  // namespace qvt
