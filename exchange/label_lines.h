// The lines of a person's address label, as an envelope shows them.
#pragma once

#include <string>
#include <vector>

#include "exchange/vcard_reader.h"

namespace exchange {

// The formatted name, the organisation where it differs from it, then the postal address:
// the preferred one (the lowest preference), else the first. Its LABEL lines where it has
// them, else its post office box, extended address and street lines, "postal-code locality"
// (or "locality, region postal-code" where a region is given), and the country. Empty parts
// are left out.
// A card the label program wrote (it has a key) gives back the label's own lines: the name,
// then every street line, empty ones too, so that each line keeps its place on the label.
std::vector<std::string> LabelLines(const Person& person);

}  // namespace exchange
