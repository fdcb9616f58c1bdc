/*
 * Puts the line, and the column where one is given, before the message and throws the whole as
 * Error.
 */
#include "exchange/error.h"

namespace exchange {

void Fail(size_t line, std::string_view what) {
  throw Error("line " + std::to_string(line) + ": " + std::string(what));
}

void Fail(size_t line, size_t column, std::string_view what) {
  throw Error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
              std::string(what));
}

}  // namespace exchange
