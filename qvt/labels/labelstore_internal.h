// What the parts of the label file store share.
#pragma once

#include <cstdint>
#include <string>

namespace qvt::store {

// Whether the line begins as the first line of a data file or an index does: with the first
// four characters of VersionTag.
bool HasVersionTag(const std::string& line);
// The text of a layout field, cut or padded with blanks to width characters.
std::string FieldText(int16_t field, size_t width);
// The line that starts at the byte offset (from 0) of the file open in the slot; false, with
// an empty line, when the slot is closed or the offset lies at or past the end of the file.
bool ReadLineAt(int16_t slot, int32_t offset, std::string& line);

}  // namespace qvt::store
