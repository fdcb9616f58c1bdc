// The tokens of a delimited text, one by one.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// The next non-empty token of text from position (1-based) that ends in the delimiter; the
// position moves past that delimiter. The empty text, position unchanged, when no delimited
// token is left. A blank delimiter also finds a last token that no blank ends; with any other
// delimiter the caller appends the delimiter when the last token counts.
std::string EXTRACT(const std::string& text, int16_t& position, const std::string& delimiter);

}  // namespace qvt
