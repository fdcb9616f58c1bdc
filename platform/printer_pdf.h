// A printer's job drawn as the sheets it prints, as one PDF, by the suite's preview program:
// for the ports whose printer takes pages rather than printer commands.
#pragma once

#include <string>

namespace pc::printer {

// The paper a port's jobs are drawn on: a label sheet ("Avery L7160"), a paper size ("a4"),
// or, both empty, the system's default paper. media is that paper's PWG name
// ("iso_a4_210x297mm"), which tells CUPS the paper the pages are for.
struct DrawnPaper {
  std::string sheet;
  std::string size;
  std::string media;
};

// Asks the preview program for the PWG name of the paper that sheet and size give, into
// paper.media; false, with a one-line reason in error, when the sheet or the paper is not
// known, the sheet database cannot be read or the program gives no answer.
bool FindMedia(DrawnPaper& paper, std::string& error);

// The job's PDF on the paper, without the outlines the preview draws round the labels for the
// eye, in pdf; false, with pdf empty, when the preview program could not draw it (it is
// missing, failed, or took longer than half a minute).
bool DrawAsPdf(const std::string& job, const DrawnPaper& paper, std::string& pdf);

// Tests: the program run in place of the preview program; empty, the preview program again.
void UsePreviewProgram(const std::string& path);

}  // namespace pc::printer
