// The reader: the bytes QVT sent to a port, read as an Epson or a LaserJet printer would.
#pragma once

#include <string_view>

#include "preview/page.h"

namespace preview {

// The most pages a job may fill; one past it ends the reading with an error.
constexpr size_t kMaxPages = 10000;

// LaserJet when the job starts with its reset (ESC E), else Epson.
CommandSet TellCommandSet(std::string_view job);
Document ReadJob(std::string_view job, CommandSet set);
Document ReadEpson(std::string_view job);
Document ReadLaserJet(std::string_view job);

}  // namespace preview
