// The resident copy of PRQUEUE in memory: the identification record by which later runs find
// it, the interrupts it takes over, and its removal.
//
// Its program block, from the PSP segment p on:
//   p:0000  the PSP
//   p:0103  the identification record in its code: ResidentId with its first two bytes
//           bit-inverted, and 16 bytes behind its start the QueueBlock's segment
//   p:0118  the handlers that the timer tick and the DOS idle interrupt had before
//   p:0180  its timer tick handler, p:01A0 its DOS idle handler
//   p:0200  the QueueBlock, the program's data segment
#pragma once

#include <cstdint>

namespace prqueue {

// The program block as large as the program was on the PC: code, data and its chunk buffer.
constexpr uint16_t kProgramParagraphs = 0x0240;

// Where the program whose PSP is psp keeps its QueueBlock: its data segment.
uint16_t DataSegment(uint16_t psp);
// The QueueBlock segment that the identification record of the copy at psp names.
uint16_t QueueBlockOf(uint16_t psp);

// Takes over the timer tick and the DOS idle interrupt, keeping their handlers, and places the
// identification record: from now on later runs find this copy.
void PlaceResident(uint16_t psp);
// The PSP of the resident copy: the first program block but this run's own whose
// identification record is in place; 0 when there is none.
uint16_t FindResident();
// Removal: when every interrupt the copy took over still leads to it, gives each its earlier
// handler back and frees the copy's memory (its process then ends). False, and nothing
// changed, when another program has taken one over since.
bool RemoveResident(uint16_t psp);

}  // namespace prqueue
