// The language file: every screen text, message, idle tip, month name, help index entry, the
// layout and default texts of the global form and the buttons, read once at start-up.
#pragma once

#include <string>

namespace qvt {

// Reads the language file name (the full DOS name) through slot 3 into UiText, MsgText,
// RecordText, MonthNames, HelpIndex, FieldDefs 1-47, LineFieldLength, ButtonDefs and
// ButtonCaptions, drawing row 1 (title and VersionText) and row 3 (the header texts) as it
// goes. LastFileName names the file while it is read, for the fatal-error report. A file that
// ends early raises 62 once and the reading stops there; a message number above 54 or a text
// number above 200 raises 9.
void ReadLanguageFile(const std::string& name);

}  // namespace qvt
