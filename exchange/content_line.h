// The lines of a vCard file (RFC 6350, 2426, and vCard 2.1): a property is one logical line
// "[group.]NAME[;PARAM=VALUE...]:value", folded over several lines of the file where each
// further line begins with a blank or a tab; a quoted-printable value of vCard 2.1 continues
// instead after a line that ends in "=".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

struct Parameter {
  std::string name;  // upper case; a bare value of vCard 2.1 ("HOME") counts as a TYPE
  std::vector<std::string> values;  // quotes taken off, split at commas outside them
};

struct ContentLine {
  size_t line = 0;    // the line of the file where the property begins
  std::string group;  // "item1" of "item1.ADR", empty when none
  std::string name;   // upper case
  std::vector<Parameter> parameters;
  std::string value;  // as written (quoted-printable decoded), escapes still in it
};

// The properties of the text, unfolded, blank lines left out. Throws exchange::Error for a
// NUL byte, a line of a megabyte or more, text that is not UTF-8 and a line with no colon.
std::vector<ContentLine> ReadContentLines(std::string_view text);

// The values of the parameter of that (upper-case) name, all of them where it is given more
// than once (TYPE=home;TYPE=pref); empty when it is not there.
std::vector<std::string> ParameterValues(const ContentLine& line, std::string_view name);

}  // namespace exchange
