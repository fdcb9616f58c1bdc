/*
 * Turns a comma-separated column request into zero-based column indexes, in the order asked and
 * with repeats kept. Both public overloads run the same parser; only the one given a header row
 * can resolve names. The first item that cannot be resolved throws an Error quoting the whole
 * request, so a caller never receives a partial list.
 */
#include "exchange/columns.h"

#include <charconv>
#include <optional>
#include <string>

#include "exchange/error.h"
#include "exchange/text.h"

namespace exchange {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return Lower(Trim(a)) == Lower(Trim(b));
}

// The number the whole text is, if it is one made of digits alone.
std::optional<size_t> Number(std::string_view text) {
  size_t value = 0;
  // A number too large for size_t also gives nullopt, so the caller goes on to treat it as a name.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

[[noreturn]] void Refuse(std::string_view asked, const std::string& what) {
  throw Error("columns \"" + std::string(asked) + "\": " + what);
}

std::vector<size_t> Select(std::string_view asked, size_t columns, const Row* header) {
  std::vector<size_t> chosen;
  const auto add = [&](size_t column) {
    if (column == 0) Refuse(asked, "columns count from 1");
    if (column > columns)
      Refuse(asked, "column " + std::to_string(column) + " is past the last one, " +
                        std::to_string(columns));
    chosen.push_back(column - 1);
  };
  size_t start = 0;
  for (;;) {
    // Without a further comma, find gives npos; clamping it to the size makes the rest the last
    // item and ends the loop below.
    const size_t comma = std::min(asked.find(',', start), asked.size());
    const std::string_view item = Trim(asked.substr(start, comma - start));
    const size_t dash = item.find('-');
    // Numbers win over names: "2-4" is a range even if a header cell reads so, while "unit-price"
    // has no numeric ends and is looked up whole.
    const auto first = Number(Trim(item.substr(0, dash)));
    const auto last = dash == std::string_view::npos ? first : Number(Trim(item.substr(dash + 1)));
    if (item.empty()) {
      Refuse(asked, "an empty item");
    } else if (first && last) {
      if (*last < *first) Refuse(asked, "the range " + std::string(item) + " runs backwards");
      // "2-4" adds indexes 1, 2 and 3; an oversized range stops at its first column past the end.
      for (size_t column = *first; column <= *last; ++column) add(column);
    } else if (header == nullptr) {
      Refuse(asked, "\"" + std::string(item) +
                        "\" is no column number, and no header row names the columns");
    } else {
      // With duplicate header names the leftmost wins. The index is already zero-based, so it
      // bypasses add.
      size_t found = 0;
      while (found < header->size() && !SameName((*header)[found], item)) ++found;
      if (found == header->size())
        Refuse(asked, "the header row has no column \"" + std::string(item) + "\"");
      chosen.push_back(found);
    }
    if (comma == asked.size()) return chosen;
    start = comma + 1;
  }
}

}  // namespace

std::vector<size_t> SelectColumns(std::string_view asked, const Row& header) {
  return Select(asked, header.size(), &header);
}

std::vector<size_t> SelectColumns(std::string_view asked, size_t columns) {
  return Select(asked, columns, nullptr);
}

}  // namespace exchange
