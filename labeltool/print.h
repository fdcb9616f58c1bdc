// print: the record screen's print run of a label file without a terminal, to the port of the
// PC's profile, through the same print job.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace labeltool {

// What the command line asks to print.
struct PrintRequest {
  bool marked = false;            // the marked labels, as the print box's "marked" answer
  std::vector<std::string> keys;  // else the labels of these keys, one run each, in this order
  // The run values by the print box's order (margin, copies, style code, labels across);
  // none given: the value the print box offers.
  std::optional<int32_t> values[4];
  bool laserjet = false;  // the LaserJet's command set, as "/LJ" chooses it for QVT
  std::string file;
};

// The words after "print": the request, or nothing with the usage error's text in why.
std::optional<PrintRequest> ReadPrintWords(const std::vector<std::string>& words, std::string& why);
// The same as the command's run on the PC, or nothing with why said.
std::function<int()> ReadPrintCommand(const std::vector<std::string>& words, std::string& why);
// The option that gives run value i (in the print box's order), as it is typed.
const char* RunValueOption(size_t i);

// Starts the PC's label program without a screen, opens the file and prints it.
int Print(const PrintRequest& request);
// The runs of the request on the label file open as the record screen leaves it: the keys and
// the run values checked before anything is printed, then one print job a key (or one for the
// marked labels). Every message of a run is one line on standard error. The exit code: 0 when
// everything went out (a wrong style mark, printed as typed, is said), 2 for a run value given
// that the print box would refuse, 1 for everything else that stops it.
int PrintOpenFile(const PrintRequest& request);

}  // namespace labeltool
