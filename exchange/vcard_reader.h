// Address books saved as vCard files (4.0, 3.0 and 2.1): the people in them, each with the
// name and organisation and the postal addresses a label is made from. The properties the
// label program's export writes (X-QVT-KEY, X-QVT-MARKED) come back too, so that a label file
// sent out and read in again keeps its keys and marks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

struct Address {
  std::vector<std::string> types;  // lower case: "home", "work", "postal", ...
  int preference = 0;              // 1 (most preferred) to 100; 0 when the card gives none
  std::vector<std::string> label;  // the lines of its LABEL parameter; empty when it has none
  std::string post_office_box;
  std::string extended;
  std::vector<std::string> street;  // one line each
  std::string locality;
  std::string region;
  std::string postal_code;
  std::string country;
};

struct Person {
  size_t line = 0;             // the line of its BEGIN:VCARD
  std::string formatted_name;  // FN, else made from N where vCard 2.1 leaves FN out
  std::string organisation;    // ORG: the organisation's name, its units after it joined by ", "
  std::vector<Address> addresses;
  std::optional<std::string> key;  // X-QVT-KEY: the card is one the label program wrote
  bool marked = false;             // X-QVT-MARKED:yes
};

// The people of the text, one per BEGIN:VCARD ... END:VCARD, in order. A value's escapes
// (\n \N \, \; \\) are undone; a value that holds several lines (a street) is split into them.
// Throws exchange::Error naming the line for a card without its BEGIN or END, a property
// outside a card, X-QVT-MARKED other than yes or no, and what ReadContentLines refuses.
std::vector<Person> ReadVcards(std::string_view text);

}  // namespace exchange
