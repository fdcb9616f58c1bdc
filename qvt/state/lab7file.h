// The openers of the label program's files, each in its slot and mode.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

void OpenDataAppend();  // slot 2, append: LabelDir + LabelName + ".LBL"
void OpenDataBytes();   // slot 2, random byte access
void OpenDataRead();    // slot 2, sequential read
void OpenIndexWrite();  // slot 4, sequential write: LabelDir + LabelName + ".IDX"
void OpenIndexRead();   // slot 4, sequential read
// Slot 3, random byte access: ProgramDir + "QVT.CFG"; 0 when opened, -1 when it does not exist.
int16_t OpenConfigFile();
void OpenScratchWrite();  // slot 5, sequential write: ScratchName()
// Locks the selected label file against other programs while this one may change it: the lock
// is on the data file, which stays the same file while records are changed. False when
// another program holds it. The data file must exist.
bool LockLabelFile();
// Lets go of the lock LockLabelFile took, whichever file is selected now.
void UnlockLabelFile();
// The scratch file in the label file's directory, where a whole new file is written before
// it takes the place of the old one.
std::string ScratchName();
// The scratch file of the directory dir (a DOS directory ending in "\").
std::string ScratchNameIn(const std::string& dir);

}  // namespace qvt
