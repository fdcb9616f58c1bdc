#include "platform/printer.h"

namespace pc::printer {
void EndIdleJobs(bool) {}
void Reset() {}
}  // namespace pc::printer
