// What the record screen does with records: one record of the selected label file at a time
// in the line fields 8-17; stepping, marking, finding, adding, saving, editing and deleting.
// The screen itself, with its bar of ten buttons, is qvt/app/recordscreen.h.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// What the record on the screen is to what is stored.
enum EditStates : int16_t {
  kTakeUpNew = -1,  // inside NewOrEditRecord only: edit asked while a new record is unsaved
  kAsStored = 0,
  kOpenedForEdit = 1,  // nothing changed yet: a save changes at most the key
  kLinesChanged = 2,
  kNewRecord = 3,
};
extern int16_t EditState;

// Buttons 1 (previous) and 3 (next): the neighbouring record in key order.
void StepRecord(int16_t button);
// Button 2: the mark of the current record, or of all records.
void MarkRecords();
// Button 4: the find panel with the search of the index as the user types.
void FindRecord();
// Buttons 5 (new) and 7 (edit): typing a new record or changing the current one.
void NewOrEditRecord(int16_t button);
// Button 6: saves the record on the screen under a key built from a recipe.
void SaveRecord();
// Button 9: deletes the current record; the only record of a file becomes a blank one.
void DeleteRecord();
// Asks the yes/no question of the field, after the bell, as the screen's windows do: true on
// yes.
bool AskYes(int16_t field);
// Asks whether unsaved changes may be dropped: EditState becomes 0 on yes.
void RequestAbandon();
// True, with its message posted, when the file on the screen may only be shown
// (ReadOnlyReason): every command that would change it asks this before it does anything.
bool ChangeRefused();

// The key a recipe gives for the record in the line fields: parts joined by "/", "Rd" for
// label line d (R0 is line 10); an all-blank recipe takes the last word of line 1. Empty when
// no key can be built.
std::string KeyFromRecipe(const std::string& recipe);

// Puts the index back in key order; CurrentRecord follows the record it named to its new place.
void SortIndexKeepingCurrent();

// The lines shown, the mark and the record number of the record on the screen.
void ShowStatus();
// s = -1 shows the mark text, anything else blanks it.
void ShowMark(int16_t s);
// The free bytes on the label file's drive.
void ShowFreeSpace();

// The number of label lines: the lines-per-label layout field, kept within 1-10.
int16_t LineCount();
// The line fields take the label width, their texts cut or padded to it.
void FitLineFields();
// Up and Down move between the shown line fields, stopping at the first and the last.
void SetLineNavigation();
// Takes the label format from the layout fields 2-7, 23 and 24 into LabelFormat, and fits the
// line fields to it.
void ApplyLayout();

}  // namespace qvt
