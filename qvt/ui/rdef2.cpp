// GETFLD: a field's start text taken from its part of the form text.
#include "qvt/ui/rdef2.h"

#include "platform/errors.h"
#include "qvt/state/state.h"
#include "qvt/ui/scnsdvr.h"

namespace qvt {

void GETFLD(int16_t n) {
  if (n < 1 || n >= kFields) {
    pc::RaiseError(pc::kErrSubscript);
    return;
  }
  size_t start = 0;
  for (int16_t f = 1; f < n; ++f)
    start += size_t(std::max<int16_t>(FieldDefs[size_t(f)].length, 0));
  size_t length = size_t(std::max<int16_t>(FieldDefs[size_t(n)].length, 0));
  // A form text shorter than the fields gives blanks rather than running off its end.
  std::string text = start < RecordText.size() ? RecordText.substr(start, length) : std::string();
  text.resize(length, ' ');
  FieldValues[size_t(n)] = text;
}

void EDITFLD(int16_t n) {
  // Copies, so the caller's n survives the editor's moves: any way out of the field ends it.
  int16_t first = n, last = n, current = n;
  SCNSDVR(first, last, current, FieldDefs, FieldValues);
}

}  // namespace qvt
