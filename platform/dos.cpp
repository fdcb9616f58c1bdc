#include "platform/dos.h"

namespace pc::dos {
void Reset() {}
}  // namespace pc::dos
