// The one error the readers throw: a line of plain text that says where the input goes wrong
// ("line 7: a quoted field is not closed"), ready to be shown as it is.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace exchange {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws "line LINE: WHAT", or "line LINE, column COLUMN: WHAT" when a column is given.
[[noreturn]] void Fail(size_t line, std::string_view what);
[[noreturn]] void Fail(size_t line, size_t column, std::string_view what);

}  // namespace exchange
