// Whether a typed label file name can be used to create or to open a label file, and the
// messages that tell the user why a file name cannot be used.
#pragma once

#include <cstdint>
#include <string>

#include "qvt/labels/labelstore.h"

namespace qvt {

// Message numbers for the QUALIFYP statuses 1-9, as two-digit pairs: pair s is status s.
// They differ only for status 8, the file that must exist and does not.
inline constexpr const char* kLabelFileMessages = "172015404748412939";
inline constexpr const char* kImportFileMessages = "172015404748414539";

// The message of a status in one of the tables above; 16 for any status outside 1-9.
int16_t StatusMessage(const std::string& table, int16_t status);
// The message for a status of QUALIFYP on the text file of an import.
int16_t ImportFileMessage(int16_t status);

constexpr int16_t kCreateLabelFile = -1, kOpenLabelFile = 0;
// Why a label file may only be read (besides kMsgWriteProtected).
constexpr int16_t kMsgReadOnlyFile = 5, kMsgInUse = 37;

// Checks the typed name for creating (kCreateLabelFile) or opening (kOpenLabelFile) and
// returns 0 when it can be used, else a message number: 18 the file exists already, 29 not
// found, 19 not a label file, 12 damaged index, 17 a device's name, one from
// kLabelFileMessages, or the message of a refused write when a pack cut short cannot be
// finished (FinishCutShortPack). A file to be opened may lie on a write-protected disk; for one
// to be created, an index left behind under its name must be one that the new index can replace
// (5 it is read-only, 16 it is a directory). A typed extension is dropped from filespec.
// LabelDir and LabelName are set in every case; slots 2 and 4 are closed afterwards.
int16_t CheckLabelFile(std::string& filespec, int16_t mode);

// Takes the selected label file, which exists, for changing: 0 when this program may change it,
// and then it holds the file's lock until UnlockLabelFile; else the message that says why it
// may only be read (kMsgWriteProtected, kMsgReadOnlyFile, kMsgInUse).
int16_t HoldLabelFile();

}  // namespace qvt
