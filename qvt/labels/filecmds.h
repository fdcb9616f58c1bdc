// The main menu's commands on a label file as a whole: select one, create one, pack the
// selected one, import one from a text file. Each runs its panel on the main screen and
// returns to the main menu with the message it ends with pending, for the main menu to show
// over its screen.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// Makes an existing label file the selected one, from a list when the name holds wildcards,
// and may record it in QVT.CFG as the file to start with.
void SelectLabelFile();
// No label file is selected any more: the name of the one that was (gone or gone bad) stays
// in field 26, LabelName becomes text 4 and LabelDir the empty text.
void DeselectLabelFile();
// Writes a new label file with one blank record; the selection stays as it was.
void CreateLabelFile();
// Rewrites the selected file with the current copy of each record only, in key order, which
// also brings an older file to the current version.
void PackLabelFile();
// Brings the selected file back to one whole pair of data file and index after a pack that was
// cut short at any point (packfile.cpp tells how); nothing happens to a file without one.
// False when the disk refused it: the data file and the index may not belong together.
bool FinishCutShortPack();
// Writes the selected file anew as a pair with the pack's safety (packfile.cpp): write_lines
// writes the new data file's lines into the scratch slot, and the index in memory, whose
// addresses are then those of the new data file, is written with it. The caller holds the
// file's lock. 0 when the new pair is in place; else the message of the refusal, and the old
// pair stands.
int16_t RewriteLabelFile(bool (*write_lines)());
// After IndexFindsItsRecords refused the selected file (message 12): when its line ends were
// changed from CR LF (to LF by a Linux editor, say) and the index finds every record in the
// CR LF form of the data file, asks whether to write the pair in that form again and does so
// on yes. True when the file now opens, its index loaded; false with the message that says why
// not (12 as before, 7 when answered no, or that of a refused write). The caller holds the
// file's lock.
bool RestoreLineEnds();
// Whether the index loaded finds every record in the CR LF form of the selected data file: an
// editor took the CR of its line ends away, and RestoreLineEnds can put them back.
bool IndexFitsCrLfForm();
// Writes a new label file from the labels of a text file; the selection stays as it was.
void ImportTextFile();
// The import itself: the labels of the text file, in their order there, become the label file
// LabelDir + LabelName through WriteImportedLabels (importwriter.h), and LabelIndex holds its
// index. A UTF-8 file's labels are written in code page 437. Returns the message it ends with:
// 11, or 55 with the count of the characters written in another form; 7 after Esc, 44 when the
// file holds no label; 14, 39 or 16 when the disk refused the files, which are then not there.
int16_t ImportLabels(const std::string& text_file);

// Helpers the commands share.
constexpr int16_t kMsgCancelled = 7, kMsgDone = 11, kMsgNoSpace = 14;
// Free space a command that writes a label file leaves on the drive, over what it writes.
constexpr int32_t kSpareBytes = 50000;
// The form field s typed into, without outer blanks, in capitals.
std::string TypedName(int16_t field);
// Deletes what an import or a create cut short (killed, or the machine gone) left in the
// directory dir (ending in "\"): the scratch file and the index's scratch. A leftover that
// cannot be deleted does no harm: the next start or import tries again.
void RemoveCutShortScratch(const std::string& dir);
// Makes the scratch file (slot 5) reach the disk and closes it: false when any of it did not,
// and then the scratch file is gone.
bool CloseScratch(bool written);

}  // namespace qvt
