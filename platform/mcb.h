// DOS memory on the emulated PC: the list of lists and the chain of memory control blocks in
// shared memory. A block remembers the host process that owns it, so that the block of a
// process that died is given back when the next program starts.
#pragma once

#include <cstdint>
#include <string>

namespace pc::mcb {

// Attaches the machine's shared memory file (memory in its run folder), lays out fresh interrupt
// vectors, DOS area and chain when the file is new, gives back the blocks of dead processes
// (and the vectors that lead into them), and allocates this process's program block of the
// given size in paragraphs. False, with why set to one line, when the file cannot be used or
// that block does not fit.
bool StartProcess(const std::string& shared_file, uint16_t program_paragraphs, std::string& why);
// Frees every block this process owns (a resident program keeps its block until removed).
void EndProcess();
// Makes the calling process the owner of this program's blocks and keeps them past its end:
// the resident copy calls it, typically in the child that the installing run leaves behind
// (the installing run must wait for it before it ends). The blocks go back to the pool when
// they are freed (removal) or when the resident process has died.
void KeepResident();
// In the resident process: whether the program's block is still its own. Removal frees it, and
// another program may since have been given the same place.
bool StillResident();
// Lays out the vectors, the DOS area and the chain in private memory: what unit tests start
// from.
void FormatPrivate();

// DOS services 48h, 49h and 4Ah on the chain; segments are those of the blocks' data.
uint16_t Allocate(uint16_t paragraphs);  // 0 when no block is large enough
bool Free(uint16_t segment);
bool Resize(uint16_t segment, uint16_t paragraphs);
// The largest block that could still be allocated, in paragraphs.
uint16_t LargestFree();
// The segment of this process's program block (its PSP).
uint16_t ProgramSegment();
// The address DOS service 52h gives: the word at offset -2 is the first MCB's segment.
void ListOfLists(uint16_t& segment, uint16_t& offset);

}  // namespace pc::mcb
