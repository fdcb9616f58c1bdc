// The record search of the find panel: the search handler of the search field, which looks
// for the typed text among the keys of the label index after every key, shows the key found
// with markers for neighbouring matches, and opens the list of all keys on F6.
//
// How the record screen runs a Find: install LAB7XTRN as the form editor's SearchHandler and
// its own record display as ShowFoundRecord, call LAB7XTRN with the key kNewFind, then edit
// the search field, field 19, alone (EDITFLD). While the field is edited the search may change
// CurrentRecord and the marks in IndexAddresses (then IndexDirty is set).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvt {

// The key code that prepares a new Find: both options off, the search from the first key.
constexpr int16_t kNewFind = -99;

// Reads record CurrentRecord into the line fields and shows it with its status line; the search
// calls it when F2 or the list goes to a record. The record screen installs it; without one
// only CurrentRecord moves.
using RecordDisplay = void (*)();
extern RecordDisplay ShowFoundRecord;

// The handler for one key of the search field: texts are the form's field texts, key the key
// the editor has just handled, message the pending message number (32: the text is in no key).
// key becomes 1 whenever the search starts again, which makes the editor enter the emptied
// field afresh.
void LAB7XTRN(std::vector<std::string>& texts, int16_t& key, int16_t& message);

}  // namespace qvt
