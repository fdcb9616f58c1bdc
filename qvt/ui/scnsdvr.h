// The form editor: runs fields first to last of the global form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvt/core/state.h"

namespace qvt {

// Edits fields first to last starting in current; on return current tells how the form was
// left (0, first - 1 or last + 1) and KeyCode holds the last key.
void SCNSDVR(int16_t& first, int16_t& last, int16_t& current, std::vector<FieldDef>& layout,
             std::vector<std::string>& texts);
// Writes the texts of fields from to to in AttrField.
void DISPFLD2(int16_t from, int16_t to);
// Edits field n alone.
void EDITFLD(int16_t n);

}  // namespace qvt
