// Field defaults and the settings block in the form's layout and option fields.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// Gives field n its default text from the language file. The label line fields 8-17 are
// resized to the label width while the program runs, so for the moment of the look-up they
// get back the length the language file gave them.
void ResetField(int16_t n);

// Writes a text into field n, left-aligned and kept at the field's length.
void SetField(int16_t n, const std::string& text);

// The settings block into fields 2-7, 23, 24 (label format) and 41-46 (program options); the
// two yes/no options, stored as a position in the answer letters of text 40, become the
// letter itself.
void SettingsToFields(const std::string& block);

}  // namespace qvt
