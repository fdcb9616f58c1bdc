// The whole way from a print job to a PDF document, for whatever prints through PDF.
#pragma once

#include <string>
#include <string_view>

namespace preview {
// The job drawn as the printer would put it on paper, as one PDF document; false
// when it could not be drawn.
bool JobToPdf(std::string_view job, std::string& pdf);
}  // namespace preview
