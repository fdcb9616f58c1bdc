// qvtpreview's questions to the label-sheet database, answered without a job:
// --sheets [WORD] lists the sheets, --media [--sheet NAME] [--paper NAME] names the paper.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace preview {

// When the command line asks --sheets or --media, answers it on standard output (errors: one
// line on standard error) and gives the exit code; any other command line: no value.
std::optional<int> AnswerSheetQuestion(const std::vector<std::string>& args);

}  // namespace preview
