// A printer's job drawn as the sheets it prints, as one PDF, by the suite's preview program:
// for the ports whose printer takes pages rather than printer commands.
#pragma once

#include <string>

namespace pc::printer {

// The job's PDF in pdf; false, with pdf empty, when the preview program could not draw it (it is missing,
// failed, or took longer than half a minute).
bool DrawAsPdf(const std::string& job, std::string& pdf);

}  // namespace pc::printer
