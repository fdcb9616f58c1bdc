// The file slots: every file of the label program is opened through one of the numbered slots
// 1-6, and stays open until its slot is closed or opened in another mode.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/errors.h"

namespace qvt {

// Slot purposes.
constexpr int16_t kSlotHelp = 1, kSlotData = 2, kSlotConfig = 3, kSlotIndex = 4, kSlotScratch = 5,
                  kSlotImport = 6;
// Access modes.
constexpr int16_t kModeRead = 1, kModeWrite = 2, kModeRecords = 4, kModeAppend = 8, kModeBytes = 32;

// Opens name in the slot. A slot already open in the same mode keeps the file it has,
// whatever name is passed. Errors go to the program's error handler; after one that the
// handler lets pass the slot stays closed. A slot opened for writing gathers what is written
// in a buffer of buffer_size bytes (pc::dos::GatherWrites): a refusal of the disk may then be
// reported by a later write, the commit or the close.
void FileOpen(int16_t slot, int16_t mode, const std::string& name, int16_t buffer_size);
void FileClose(int16_t slot);
// 0 when the slot is closed, else the mode its file was opened in.
int16_t FileMode(int16_t slot);
// The DOS handle behind an open slot, -1 when it is closed.
pc::dos::Handle SlotHandle(int16_t slot);
// Writes text and CR LF to the file open in the slot; false when the slot is closed or the
// write failed.
bool WriteLine(int16_t slot, const std::string& text);
// Counts the openings of a slot, so readers that keep state per file can tell a new file.
uint32_t SlotGeneration(int16_t slot);
// Closes every slot.
void CloseAllSlots();
// Marks every slot closed without closing anything: for a machine whose files are all closed.
void ForgetSlots();

// While one lives, a write that the disk refuses (61 disk full, 70 write-protected, 75 a file
// or directory that may not be changed) does not reach the program's error handler: the DOS
// call returns its failure result, for a writer that reports it and keeps the old file. Every
// other error goes to the handler as before; a drive without its disk is waited for there.
class RefusedWritesReported {
 public:
  RefusedWritesReported();

 private:
  pc::ScopedErrorHandler trap_;
};

}  // namespace qvt
