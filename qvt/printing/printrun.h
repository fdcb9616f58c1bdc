// The print run: the current label or the marked ones, several copies and up to four labels
// across, straight to the port or into a spool file for the print queue. The record screen
// runs it through the print box, with a pause box on a device error or a key; a program
// without a screen runs the same job with the values it was given.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qvt/state/state.h"

namespace qvt {

// Button 8 of the record screen. Ends by showing the message it posted, if any.
void PrintRun();
// The pause box: returns on Enter (go on) or Esc (cancel), which KeyCode then holds.
void PausePrint();

// The print box (rows 16-23) and its questions: false when the user cancelled or there is
// nothing to print. On true, marked tells whether the marked labels are printed, and run holds
// the label format with this run's left margin, copies, style word and labels across.
bool AskPrintBox(bool& marked, LabelFormatRecord& run);

// The four values the print box asks for the run, in the order it asks them.
enum class RunValue { kLeftMargin, kCopies, kStyleCode, kLabelsAcross };
struct RunValues {
  int32_t left_margin = 0, copies = 1, style_code = 0, labels_across = 1;
};
// What the print box offers: the label format as stored (the layout fields 4, 7, 23, 24).
RunValues StoredRunValues();
// Whether the run can take the value: within its range (margin 0-99, copies 1-99, style code
// 0-96, labels across 1-4), a style code that names a style (StyleWordOf), labels across whose
// columns the printer can place with the stored format (ColumnsFit, so PrinterType counts).
bool RunValueAccepted(RunValue which, int32_t value);
// The first of the values, in the print box's order, that the run cannot take, with message 8
// posted (MsgNum), as the box says it; nothing when the run takes them all.
std::optional<RunValue> RefusedRunValue(const RunValues& values);
// The label format with the run's values in place, the style code as its style word. For
// values RefusedRunValue has passed.
LabelFormatRecord RunFormat(const RunValues& values);
// Whether a label is marked; when none is, message 38 is posted, as the print box does before
// it asks the values for the marked labels.
bool AnyLabelMarked();

// What the print job leaves to the one who runs it; ask and go_on_after_fault must be given.
// The record screen answers with the print box, the pause box and its own displays; a program
// without a screen gives its values, stops at a fault, and leaves the rest empty.
struct PrintJobCaller {
  // Asked once the print queue (when in use) can take a job: false ends the run, with its
  // message posted if it has one. On true, marked says whether the marked labels are printed
  // (else the current record's lines in the form), and run is the format with the run's
  // values (RunFormat); the job still checks the format and the settings (message 9).
  std::function<bool(bool& marked, LabelFormatRecord& run)> ask;
  // A send to the printer failed, in the set-up or in a label line, and the send stopped at
  // the failing byte. True goes on: the whole set-up is sent again, or the job goes on with
  // the next line, the rest of the failed one unsent. False cancels the run (message 7).
  std::function<bool()> go_on_after_fault;
  // The rest are plain functions: called at every line or record, a call through
  // std::function shows in the time of a long run.
  // Asked after every label line: true cancels the run, and a form feed ejects what is
  // printed (message 7). None: the job is never stopped so.
  bool (*cancel_now)() = nullptr;
  // A record of the job was loaded into the form (CurrentRecord, ReadRecord), and the set-up
  // went out, the labels come next: the record screen shows them. Either may be none.
  void (*record_loaded)() = nullptr;
  void (*labels_begin)() = nullptr;
};

// The job of a print run, in its order: the queue's checks (messages 51, 53), the caller's
// questions, the format and settings (9), the printer or the queue's printer (10), the
// channel (a spool file needs a free name, 33), the column positions, the LaserJet's page
// plan, the set-up, the rows of labels with their copies, the form feed of a page-full
// LaserJet job, and the spool file handed to the queue when the whole job is in it (a
// cancelled one stays on the disk, unqueued). Every message is posted on the way (MsgNum) and
// none is shown. True when every label went out; MsgNum can still say 50 then (a wrong style
// mark printed as typed) or 51 (the queue was full at the hand-over: the spool file is whole
// but not queued). Errors that are not the printer's (a full disk under a spool file) go to
// the program's error handler, as they do while the record screen prints.
//
// What must hold before, as QVT's start-up (StartUp) and the record screen leave it:
//  - the command line read into CommandLine, and ApplySettings done on it: PrinterType 1 for
//    "/LJ" (the LaserJet's "/M" and "/V" are read from CommandLine too), PrinterPort set and
//    its time-out applied;
//  - ProgramDir (the spool files go there), SettingsValid -1 (the built-in values), the
//    configuration read (ReadyStatus), the language file read (texts, messages, field
//    definitions; start-up writes the port into text 134);
//  - QueueSegment found (FindQueue) when the settings ask for the queue, else 0; PRQUEUE.COM
//    is looked for in the DOS current directory and along the PATH;
//  - the label file selected (LabelDir, LabelName) with its format in the layout fields and
//    LabelFormat (ReadFileFormat, ApplyLayout), its data file opened with its lock
//    (CheckDataFile) and its index loaded (LoadIndex);
//  - for the current record: CurrentRecord set and ReadRecord done, its lines in the form.
// The job loads the marked records itself, one after the other; CurrentRecord ends on the last
// one printed. With direct printing PrintChannel stays open after the job, for the next one.
bool PrintJob(const PrintJobCaller& caller);

// The LaserJet's page plan: the text length in lines, a whole number of label rows that fits
// a page, and whether the job fills a page (it then ends with a form feed).
struct PagePlan {
  int16_t text_length = 0;
  bool page_full = false;
};
PagePlan PlanPages(const LabelFormatRecord& run, int32_t labels);

// One printed line of a row of labels: each label's line behind its column prefix, then the
// line end; empty for a row without labels. A label followed by a column without a prefix is
// padded to the label width, so the next one starts at its own column.
std::string RowLine(std::span<const std::string> labels, const LabelFormatRecord& run);
// The same into text, which it replaces: the run builds each line in one buffer.
void BuildRowLine(std::string& text, std::span<const std::string> labels,
                  const LabelFormatRecord& run);

}  // namespace qvt
