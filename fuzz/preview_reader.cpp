// Any bytes as a print job for the preview's reader, as Epson, as LaserJet and as the job
// tells: no crash, never past the page limit, every page's text dump no wider than the paper
// lets it be, and a job without ESC and control bytes all printed.
#include <cstdint>
#include <string>
#include <string_view>

#include "preview/reader.h"
#include "preview/textdump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view job(reinterpret_cast<const char*>(data), size);
  for (auto set : {preview::CommandSet::kEpson, preview::CommandSet::kLaserJet,
                   preview::TellCommandSet(job)}) {
    const preview::Document doc = preview::ReadJob(job, set);
    if (doc.pages.empty() || doc.pages.size() > preview::kMaxPages) __builtin_trap();
    size_t characters = 0;
    for (const preview::Page& page : doc.pages)
      for (const preview::TextRun& run : page.runs) {
        if (run.text.empty() || run.x < 0 || run.y < 0 || run.y > page.height) __builtin_trap();
        characters += run.text.size();
      }
    if (characters > size) __builtin_trap();  // no byte prints twice
    const std::string dump = preview::TextDump(doc);
    // At most 1100 lines of 850 columns (a hundredth of an inch) to a page, 4 bytes each.
    if (dump.size() > doc.pages.size() * (80 + 1100 * (850 * 4 + 1))) __builtin_trap();
    bool plain = doc.error.empty();
    for (char c : job) plain = plain && uint8_t(c) >= 32 && uint8_t(c) < 127;
    if (plain && doc.unknown != 0) __builtin_trap();
  }
  return 0;
}
