// Lines of a multi-line text block (the label lines of a record): a new empty line at the
// cursor pushes the lines below down, deleting a line pulls them up.
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/scnsdvr_parts.h"

namespace qvt::form {

void InsertLine(Editor& ed) {
  if (!ed.Has(kLineBlock)) return;
  // The text of the last field falls off the block.
  for (int16_t k = int16_t(ed.last - 1); k >= ed.current; --k)
    ed.texts[size_t(k + 1)] = Fitted(ed.texts[size_t(k)], ed.layout[size_t(k + 1)].length);
  ed.Text() = Fitted("", ed.Field().length);
  DISPFLD2(ed.current, ed.last);
}

void DeleteLine(Editor& ed) {
  if (!ed.Has(kLineBlock)) return;
  for (int16_t k = ed.current; k < ed.last; ++k)
    ed.texts[size_t(k)] = Fitted(ed.texts[size_t(k + 1)], ed.layout[size_t(k)].length);
  ed.texts[size_t(ed.last)] = Fitted("", ed.layout[size_t(ed.last)].length);
  DISPFLD2(ed.current, ed.last);
}

}  // namespace qvt::form
