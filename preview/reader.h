// The reader: the bytes QVT sent to a port, read as an Epson or a LaserJet printer would.
#pragma once

#include <optional>
#include <string_view>

#include "preview/labelsheets.h"
#include "preview/page.h"

namespace preview {

// The most pages a job may fill; one past it ends the reading with an error.
constexpr size_t kMaxPages = 10000;

// LaserJet when the job starts with its reset (ESC E), else Epson.
CommandSet TellCommandSet(std::string_view job);
// The job on the paper given (portrait; a LaserJet's landscape turns it), or without one on
// the printer's own: the Epson's 11 inch fanfold sheets, the LaserJet's letter paper.
Document ReadJob(std::string_view job, CommandSet set, const std::optional<Paper>& paper = {});
Document ReadEpson(std::string_view job, const std::optional<Paper>& paper = {});
Document ReadLaserJet(std::string_view job, const std::optional<Paper>& paper = {});

}  // namespace preview
