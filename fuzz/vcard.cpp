// vCard text: whatever the bytes, the reader refuses it with its own error or gives people
// whose label lines are UTF-8 text of one line each, without NUL.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/error.h"
#include "exchange/label_lines.h"
#include "exchange/text.h"
#include "exchange/vcard_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<exchange::Person> people;
  try {
    people = exchange::ReadVcards(text);
  } catch (const exchange::Error&) {
    return 0;
  }
  for (const exchange::Person& person : people) {
    for (const std::string& line : exchange::LabelLines(person)) {
      if (exchange::Utf8Length(line) != line.size()) __builtin_trap();
      if (line.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) __builtin_trap();
    }
  }
  return 0;
}
