// The print run of the record screen: the current label or the marked ones, several copies and
// up to four labels across, straight to the port or into a spool file for the print queue,
// with a pause box on a device error or a key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "qvt/state/state.h"

namespace qvt {

// Button 8 of the record screen. Ends by showing the message it posted, if any.
void PrintRun();
// The pause box: returns on Enter (go on) or Esc (cancel), which KeyCode then holds.
void PausePrint();

// The print box (rows 16-23) and its questions: false when the user cancelled or there is
// nothing to print. On true, marked tells whether the marked labels are printed, and run holds
// the label format with this run's left margin, copies, style word and labels across.
bool AskPrintBox(bool& marked, LabelFormatRecord& run);

// The LaserJet's page plan: the text length in lines, a whole number of label rows that fits
// a page, and whether the job fills a page (it then ends with a form feed).
struct PagePlan {
  int16_t text_length = 0;
  bool page_full = false;
};
PagePlan PlanPages(const LabelFormatRecord& run, int32_t labels);

// One printed line of a row of labels: each label's line behind its column prefix, then the
// line end; empty for a row without labels. A label followed by a column without a prefix is
// padded to the label width, so the next one starts at its own column.
std::string RowLine(std::span<const std::string> labels, const LabelFormatRecord& run);
// The same into text, which it replaces: the run builds each line in one buffer.
void BuildRowLine(std::string& text, std::span<const std::string> labels,
                  const LabelFormatRecord& run);

}  // namespace qvt
