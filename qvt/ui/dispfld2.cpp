// Redisplays a range of fields of the global form in the field colours.
#include "platform/errors.h"
#include "console/screen.h"
#include "qvt/ui/scnsdvr.h"

namespace qvt {

void DISPFLD2(int16_t from, int16_t to) {
  for (int16_t n = from; n <= to; ++n) {
    if (n < 0 || size_t(n) >= FieldDefs.size() || size_t(n) >= FieldValues.size()) {
      pc::RaiseError(pc::kErrSubscript);
      return;
    }
    const FieldDef& field = FieldDefs[size_t(n)];
    console::PutText(FieldValues[size_t(n)], field.row, field.col, AttrField);
  }
}

}  // namespace qvt
