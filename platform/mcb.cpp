#include "platform/mcb.h"

namespace pc::mcb {
bool StartProcess(const std::string&, uint16_t) { return true; }
void EndProcess() {}
void FormatPrivate() {}
}  // namespace pc::mcb
