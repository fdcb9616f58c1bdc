// The reader: the bytes QVT sent to a port, read as an Epson or a LaserJet printer would.
#pragma once

#include <optional>
#include <string_view>

#include "preview/labelsheets.h"
#include "preview/page.h"
#include "preview/sheets.h"

namespace preview {

// The most pages a job may fill; one past it ends the reading with an error.
constexpr size_t kMaxPages = 10000;

// LaserJet when the job starts with its reset (ESC E), else Epson.
CommandSet TellCommandSet(std::string_view job);
// The job on the paper given (portrait; a LaserJet's landscape turns it), or without one on
// the printer's own: the Epson's 11 inch fanfold sheets, the LaserJet's letter paper. Given a
// sink, each page goes to it when it is finished and the document keeps none.
Document ReadJob(std::string_view job, CommandSet set, const std::optional<Paper>& paper = {},
                 const PageSink* sink = nullptr);
Document ReadEpson(std::string_view job, const std::optional<Paper>& paper = {},
                   const PageSink* sink = nullptr);
Document ReadLaserJet(std::string_view job, const std::optional<Paper>& paper = {},
                      const PageSink* sink = nullptr);

}  // namespace preview
