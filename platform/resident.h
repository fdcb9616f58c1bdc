// Staying resident: the installing run of a program leaves a process behind that owns the
// program's memory and runs its timer handler at every tick, while the run itself ends.
#pragma once

#include <functional>

namespace pc {

// Starts the resident process and returns true once it has taken over the program's blocks
// (the run then ends normally without freeing them); false when it cannot be started. In the
// resident process the call does not return: detached from the terminal, with its standard
// streams on /dev/null, it sleeps from tick to tick of the real clock and calls tick at each,
// until its program block is freed (removal) or a TERM, INT or HUP tells it to stop, which
// runs stop first (it gives back what the program took over, and its block). The program then
// ends through Exit(0).
bool StayResident(const std::function<void()>& tick, const std::function<void()>& stop);

}  // namespace pc
