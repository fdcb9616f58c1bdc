// Which columns of a table the user asks for: "1,3-5" by number (the first column is 1),
// "Name,Street" by the names of the header row, or a mix of both ("Name,3-4").
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "exchange/csv_reader.h"

namespace exchange {

// The 0-based indexes of the columns asked for ("1,3-5", "Name,Street"), in that order. A name is
// any item that is not a number or a range of numbers; it is found in the header without regard to
// ASCII case and blanks around it, the first column of that name when two share it. Throws
// exchange::Error for an empty item, column 0, a range that runs backwards, a column past the
// last of the header and a name the header does not hold.
std::vector<size_t> SelectColumns(std::string_view asked, const Row& header);

// The same for a table without a header row, of that many columns: numbers and ranges only.
std::vector<size_t> SelectColumns(std::string_view asked, size_t columns);

}  // namespace exchange
