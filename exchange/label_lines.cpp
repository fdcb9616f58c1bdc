/*
 * Builds the label by appending lines to one vector. A card with a key is copied out line for
 * line. For others LabelLines adds the name, the organisation and one chosen address through
 * AddLines, which drops blank lines, so its callers need not test for empty parts.
 */
#include "exchange/label_lines.h"

#include <algorithm>
#include <string_view>

#include "exchange/text.h"

namespace exchange {

namespace {

// Adds the lines of the text that are not blank, trimmed.
void AddLines(std::vector<std::string>& lines, std::string_view text) {
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trim(text.substr(start, end - start));
    if (!line.empty()) lines.emplace_back(line);
    // Moving past the size ends the loop. An empty text, or one that ends in LF, gives a last
    // empty line, which is dropped above.
    start = end + 1;
  }
}

std::string JoinNonEmpty(std::string_view a, std::string_view between, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  return std::string(a) + std::string(between) + std::string(b);
}

const Address* ChosenAddress(const std::vector<Address>& addresses) {
  const Address* chosen = nullptr;
  for (const Address& address : addresses) {
    // Preference 0 means none was given. For 0, 5, 2 the first address is taken, then gives way to
    // 5, and that to 2; of equal ones the earlier stays.
    const bool better = address.preference > 0 && (chosen == nullptr || chosen->preference == 0 ||
                                                   address.preference < chosen->preference);
    if (chosen == nullptr || better) chosen = &address;
  }
  return chosen;
}

void AddAddress(std::vector<std::string>& lines, const Address& address) {
  if (!address.label.empty()) {
    for (const std::string& line : address.label) AddLines(lines, line);
    return;
  }
  AddLines(lines, address.post_office_box);
  AddLines(lines, address.extended);
  for (const std::string& line : address.street) AddLines(lines, line);
  const std::string_view locality = Trim(address.locality);
  const std::string_view region = Trim(address.region);
  const std::string_view postal_code = Trim(address.postal_code);
  if (region.empty())
    AddLines(lines, JoinNonEmpty(postal_code, " ", locality));
  else
    AddLines(lines, JoinNonEmpty(locality, ", ", JoinNonEmpty(region, " ", postal_code)));
  AddLines(lines, address.country);
}

}  // namespace

std::vector<std::string> LabelLines(const Person& person) {
  std::vector<std::string> lines;
  // Empty lines hold their places here, so AddLines is not used, and the first address is taken
  // whatever its preference.
  if (person.key) {
    lines = SplitLines(person.formatted_name);
    if (!person.addresses.empty())
      lines.insert(lines.end(), person.addresses[0].street.begin(),
                   person.addresses[0].street.end());
    return lines;
  }
  AddLines(lines, person.formatted_name);
  if (Trim(person.organisation) != Trim(person.formatted_name))
    AddLines(lines, person.organisation);
  if (const Address* address = ChosenAddress(person.addresses)) AddAddress(lines, *address);
  return lines;
}

}  // namespace exchange
