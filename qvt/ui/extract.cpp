// EXTRACT: the next token of a delimited text.
#include "qvt/ui/extract.h"

namespace qvt {

// Cuts out the text between position and the next delimiter, looping past empty tokens, so "a,,b,"
// yields a and then b.
std::string EXTRACT(const std::string& text, int16_t& position, const std::string& delimiter) {
  const std::string searched = text + ' ';
  for (;;) {
    size_t from = position > 1 ? size_t(position - 1) : 0;
    size_t at = from <= searched.size() ? searched.find(delimiter, from) : std::string::npos;
    if (at == std::string::npos) return {};
    std::string token = searched.substr(from, at - from);
    // The found index is 0-based: a delimiter at 3 gives 5, the 1-based place after it.
    position = int16_t(at + 2);
    if (!token.empty()) return token;
  }
}

}  // namespace qvt
