// A person's label: which address, which parts, in which order and form.
#include "exchange/label_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// With nothing but a street set, the address adds a single line to the label, which shows which
// address was taken.
exchange::Address At(int preference, const char* street) {
  exchange::Address address;
  address.preference = preference;
  address.street = {street};
  return address;
}

// A preference of 0 means none was given, so it loses to 1 although it is lower. Among the others
// the lowest number wins, and the earlier address wins a tie.
TEST(LabelLines, TakeThePreferredAddressElseTheFirst) {
  const struct {
    const char* name;
    std::vector<exchange::Address> addresses;
    const char* street;
  } cases[] = {
      {"none preferred", {At(0, "first"), At(0, "second")}, "first"},
      {"the preferred one", {At(0, "first"), At(1, "second")}, "second"},
      {"the lowest preference", {At(5, "first"), At(2, "second"), At(3, "third")}, "second"},
      {"the first of equals", {At(0, "first"), At(2, "second"), At(2, "third")}, "second"},
  };
  for (const auto& c : cases) {
    exchange::Person person;
    person.formatted_name = "Ann";
    person.addresses = c.addresses;
    EXPECT_EQ(exchange::LabelLines(person), (Lines{"Ann", c.street})) << c.name;
  }
}

// With a region the town line reads "Springfield, IL 62701"; without one the postal code goes
// first, as in "50667 Köln". Parts are trimmed before they are compared or tested for emptiness,
// so the street line " " drops out and the organisation " Acme" is not repeated below the name
// "Acme".
TEST(LabelLines, LeaveOutWhatIsEmptyAndPutTheTownAsTheCountryWritesIt) {
  exchange::Address full;
  full.post_office_box = "PO Box 7";
  full.extended = "c/o Lee";
  full.street = {"1 Main St", " ", "rear"};
  full.locality = "Springfield";
  full.region = "IL";
  full.postal_code = "62701";
  full.country = "USA";
  exchange::Address german;
  german.street = {"Elm 1"};
  german.locality = "Köln";
  german.postal_code = "50667";
  exchange::Address town_only;
  town_only.locality = " Köln ";
  exchange::Address region_only;
  region_only.region = "IL";
  region_only.postal_code = "62701";
  // The copy keeps the parts of the full address, so the case shows that a label replaces them
  // while the name still goes on top. A line break inside a label entry starts a new line, and
  // empty entries are left out.
  exchange::Address labelled = full;
  labelled.label = {"Ann Lee", "", "Elm 1\nKöln"};

  const struct {
    const char* name;
    const char* formatted_name;
    const char* organisation;
    exchange::Address address;
    Lines lines;
  } cases[] = {
      {"every part",
       "Ann",
       "Acme",
       full,
       {"Ann", "Acme", "PO Box 7", "c/o Lee", "1 Main St", "rear", "Springfield, IL 62701", "USA"}},
      {"no region", "Ann", "", german, {"Ann", "Elm 1", "50667 Köln"}},
      {"town alone", "Ann", "", town_only, {"Ann", "Köln"}},
      {"region without a town", "Ann", "", region_only, {"Ann", "IL 62701"}},
      {"organisation as the name", "Acme", " Acme", german, {"Acme", "Elm 1", "50667 Köln"}},
      {"organisation alone", "", "Acme", german, {"Acme", "Elm 1", "50667 Köln"}},
      {"the label over the parts", "Ann", "", labelled, {"Ann", "Ann Lee", "Elm 1", "Köln"}},
  };
  for (const auto& c : cases) {
    exchange::Person person;
    person.formatted_name = c.formatted_name;
    person.organisation = c.organisation;
    person.addresses = {c.address};
    EXPECT_EQ(exchange::LabelLines(person), c.lines) << c.name;
  }
  // A person without an address still gets a label, made of the name alone.
  exchange::Person nobody;
  nobody.formatted_name = "Ann";
  EXPECT_EQ(exchange::LabelLines(nobody), Lines{"Ann"});
}

}  // namespace
