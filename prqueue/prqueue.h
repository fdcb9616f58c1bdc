// PRQUEUE, the print queue: the first run stays resident and prints queued files in the
// background; every later run works on the resident copy and ends.
#pragma once

#include <cstdint>
#include <string>

#include "prqueue/cmdline.h"

namespace prqueue {

// What a run on the resident copy (PSP psp) does with the options: remove it, list the waiting
// jobs, cancel one, or queue the file. Returns the lines it writes, each ending in CR LF.
std::string WorkOnResident(const Options& options, uint16_t psp);

// Installation: sets up the QueueBlock at segment queue with the file (the list, cancel and
// remove options count for nothing here) and returns the lines it writes.
std::string SetUpInstallation(const Options& options, uint16_t queue);

// The program: the command tail read, then either the resident copy worked on, or this run
// installed and left resident.
int QueueMain();

}  // namespace prqueue
