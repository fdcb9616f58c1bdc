// The form editor: runs fields first to last of the global form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvt/state/state.h"

namespace qvt {

// Edits fields first to last starting in current; on return current tells how the form was
// left (0, first - 1 or last + 1) and KeyCode holds the last key.
void SCNSDVR(int16_t& first, int16_t& last, int16_t& current, std::vector<FieldDef>& layout,
             std::vector<std::string>& texts);
// Writes the texts of fields from to to in AttrField.
void DISPFLD2(int16_t from, int16_t to);
// Edits field n alone.
void EDITFLD(int16_t n);

// Insert (0, the start value) or overwrite (-1) for typed characters; Ins toggles it, and it
// stays as set from one editor call to the next.
extern int16_t InsertMode;
// What a SearchHook field calls after every key, with the field texts, KeyCode and MsgNum;
// KeyCode 1 back makes the editor enter the field afresh. The record search installs its
// handler here for the time its field is edited; none means the hook does nothing.
using FieldSearch = void (*)(std::vector<std::string>& texts, int16_t& key, int16_t& message);
extern FieldSearch SearchHandler;

}  // namespace qvt
