// FINDDXA: the label program's link to the print queue: the resident queue found in memory at
// start-up, and a finished spool file handed to it.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// The QueueBlock segment of the resident print queue whose identification text is id (plain;
// the resident copy holds it with its first two bytes inverted), or 0 when there is none. A
// match counts only when its QueueBlock holds the BlockSignature.
uint16_t FindQueue(const std::string& id);

// Hands the closed spool file to the queue by running "PRQUEUE " + spool_file + "/ND /LPTn"
// for PrinterPort, then empties spool_file. When the queue turns out full, message 51 is
// posted (the file stays on the disk); else text 167 tells under which name it was queued, on
// row 22.
void RunQueueCommand(std::string& spool_file);

}  // namespace qvt
