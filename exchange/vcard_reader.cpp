#include "exchange/vcard_reader.h"

#include <algorithm>
#include <charconv>

#include "exchange/content_line.h"
#include "exchange/error.h"
#include "exchange/text.h"

namespace exchange {

namespace {

// The parts of a value between the separators that are not escaped by a backslash, escapes
// still in them.
std::vector<std::string_view> SplitUnescaped(std::string_view value, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at = 0; at < value.size(); ++at) {
    if (value[at] == '\\') {
      ++at;
    } else if (value[at] == separator) {
      parts.push_back(value.substr(start, at - start));
      start = at + 1;
    }
  }
  parts.push_back(value.substr(start));
  return parts;
}

// The text a value's escapes stand for: \n and \N a line break, \, \; \\ the character. A
// backslash before anything else is kept as it is, as writers that do not escape mean it.
std::string Unescape(std::string_view value) {
  std::string text;
  for (size_t at = 0; at < value.size(); ++at) {
    const char next = at + 1 < value.size() ? value[at + 1] : '\0';
    if (value[at] == '\\' && (next == 'n' || next == 'N')) {
      text += '\n';
      ++at;
    } else if (value[at] == '\\' && (next == ',' || next == ';' || next == '\\')) {
      text += next;
      ++at;
    } else {
      text += value[at];
    }
  }
  return text;
}

std::string Join(const std::vector<std::string>& parts, std::string_view between) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += between;
    joined += part;
  }
  return joined;
}

// One component of a structured value: the values of a list, which vCard 2.1 does not have,
// each unescaped.
std::vector<std::string> ComponentValues(std::string_view component, bool lists) {
  std::vector<std::string> values;
  if (!lists) {
    values.push_back(Unescape(component));
    return values;
  }
  for (const std::string_view value : SplitUnescaped(component, ','))
    values.push_back(Unescape(value));
  return values;
}

Address ReadAddress(const ContentLine& property, bool lists) {
  Address address;
  for (const std::string& type : ParameterValues(property, "TYPE")) {
    address.types.push_back(Lower(type));
    if (address.types.back() == "pref") address.preference = 1;
  }
  for (const std::string& pref : ParameterValues(property, "PREF")) {
    int value = 0;
    const auto [end, error] = std::from_chars(pref.data(), pref.data() + pref.size(), value);
    if (error == std::errc() && end == pref.data() + pref.size() && value >= 1 && value <= 100)
      address.preference = value;
  }
  // A label is text with escapes of its own, even inside a parameter; its commas split it
  // into values where it is not quoted, and they are put back.
  const std::vector<std::string> label = ParameterValues(property, "LABEL");
  if (!label.empty()) {
    std::string text;
    for (const std::string& part : label) text += (text.empty() ? "" : ",") + part;
    address.label = SplitLines(Unescape(text));
  }
  const std::vector<std::string_view> parts = SplitUnescaped(property.value, ';');
  const auto part = [&](size_t n) {
    return n < parts.size() ? ComponentValues(parts[n], lists) : std::vector<std::string>{};
  };
  address.post_office_box = Join(part(0), ", ");
  address.extended = Join(part(1), ", ");
  for (const std::string& value : part(2)) {
    if (value.empty()) continue;
    for (std::string& line : SplitLines(value)) address.street.push_back(std::move(line));
  }
  address.locality = Join(part(3), ", ");
  address.region = Join(part(4), ", ");
  address.postal_code = Join(part(5), ", ");
  address.country = Join(part(6), ", ");
  return address;
}

// The components of a structured text value (ORG, N), unescaped.
std::vector<std::string> Components(std::string_view value) {
  std::vector<std::string> components;
  for (const std::string_view part : SplitUnescaped(value, ';'))
    components.push_back(Unescape(part));
  return components;
}

// "Dr. Ann Marie Lee Jr." from N (family; given; additional; prefixes; suffixes).
std::string NameFromParts(std::string_view value) {
  std::vector<std::string> parts = Components(value);
  parts.resize(5);
  return Join({parts[3], parts[1], parts[2], parts[0], parts[4]}, " ");
}

bool ReadMark(const ContentLine& property) {
  const std::string value = Lower(Trim(Unescape(property.value)));
  if (value == "yes") return true;
  if (value == "no") return false;
  Fail(property.line, "X-QVT-MARKED is \"" + property.value + "\", not yes or no");
}

// Takes what a person is made of from one property of the card.
void ReadProperty(const ContentLine& property, bool lists, Person& person, std::string& name) {
  if (property.name == "FN" && person.formatted_name.empty()) {
    person.formatted_name = Unescape(property.value);
  } else if (property.name == "N" && name.empty()) {
    name = NameFromParts(property.value);
  } else if (property.name == "ORG" && person.organisation.empty()) {
    person.organisation = Join(Components(property.value), ", ");
  } else if (property.name == "ADR") {
    person.addresses.push_back(ReadAddress(property, lists));
  } else if (property.name == "X-QVT-KEY") {
    person.key = Unescape(property.value);
  } else if (property.name == "X-QVT-MARKED") {
    person.marked = ReadMark(property);
  }
}

// Whether the property is BEGIN:VCARD (edge "BEGIN") or END:VCARD ("END").
// Blanks after it are the fold of an empty line that some writers end a file with.
bool IsCardEdge(const ContentLine& property, std::string_view edge) {
  return property.name == edge && Lower(Trim(property.value)) == "vcard";
}

// The card that begins at properties[n], n left after its END:VCARD.
Person ReadCard(const std::vector<ContentLine>& properties, size_t& n) {
  Person person;
  person.line = properties[n].line;
  bool lists = true;  // vCard 2.1 has no lists inside a component; its VERSION comes first
  std::string name;
  for (++n; n < properties.size(); ++n) {
    const ContentLine& property = properties[n];
    if (IsCardEdge(property, "END")) {
      ++n;
      if (person.formatted_name.empty()) person.formatted_name = name;
      return person;
    }
    if (IsCardEdge(property, "BEGIN"))
      Fail(property.line, "a card begins inside the card of line " + std::to_string(person.line) +
                              ", which has no END:VCARD");
    if (property.name == "VERSION") lists = Trim(property.value) != "2.1";
    ReadProperty(property, lists, person, name);
  }
  Fail(person.line, "a card without END:VCARD");
}

}  // namespace

std::vector<Person> ReadVcards(std::string_view text) {
  const std::vector<ContentLine> properties = ReadContentLines(text);
  std::vector<Person> people;
  for (size_t n = 0; n < properties.size();) {
    if (IsCardEdge(properties[n], "END"))
      Fail(properties[n].line, "END:VCARD without BEGIN:VCARD before it");
    if (!IsCardEdge(properties[n], "BEGIN"))
      Fail(properties[n].line, "a property outside a card: BEGIN:VCARD is missing");
    people.push_back(ReadCard(properties, n));
  }
  return people;
}

}  // namespace exchange
