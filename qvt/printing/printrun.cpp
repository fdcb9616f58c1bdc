// The print job: its checks, the printer's initialisation, the rows of labels with their
// copies in order, a fault or a cancel as the caller answers it, and the end of the job.
#include "qvt/printing/printrun.h"

#include <algorithm>
#include <span>

#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/printer/channel.h"
#include "qvt/printer/finddxa.h"
#include "qvt/printer/printer.h"
#include "qvt/printer/printersetup.h"
#include "qvt/printer/translate.h"
#include "qvt/printing/findonpath.h"

namespace qvt {

namespace {

constexpr int16_t kMsgCancelled = 7, kMsgSettingsInvalid = 9, kMsgNotReady = 10,
                  kMsgNoSpoolName = 33, kMsgQueueFull = 51, kMsgNoQueueProgram = 53;
constexpr int32_t kPortraitLines = 66, kLandscapeLines = 45;
const std::string kFormFeed = "\f", kCrLf = "\r\n";

// With the queue in use the run starts only when the queue has room and its program is
// there to hand the spool file to.
bool QueueCanTakeAJob() {
  if (QueueSegment == 0) return true;
  if (QueueFlag(1)) {
    MsgNum = kMsgQueueFull;
    return false;
  }
  if (FindOnPath("PRQUEUE.COM").empty()) {
    MsgNum = kMsgNoQueueProgram;
    return false;
  }
  return true;
}

bool Within(int16_t v, int16_t min, int16_t max) {
  return v >= min && v <= max;
}

bool FormatValid(const LabelFormatRecord& f) {
  return SettingsValid == -1 && Within(f.LabelWidth, 1, 60) && Within(f.LinesPerLabel, 1, 10) &&
         Within(f.LeftMargin, 0, 99) && Within(f.LineGap, 0, 30) && Within(f.ColumnGap, 0, 99) &&
         Within(f.Copies, 1, 99) && f.StyleWord >= 0 && Within(f.LabelsAcross, 1, 4);
}

// The labels still to print, record by record, and where the run stands in them.
struct Job {
  std::vector<int16_t> copies = std::vector<int16_t>(kMaxRecords + 1, 0);  // CopyCount
  int16_t next = -1;        // the next record to print; -1 when none is left
  int16_t last_loaded = 0;  // the record whose lines are in the form
  int32_t labels = 0;       // copies x records
  // The label lines of the record last loaded as they print, taken once for all its copies.
  std::vector<std::string> lines;
  bool lines_taken = false;
};

// A row's lines of labels: entry [line][k] is line 1-10 of the label in column 1-4.
using Grid = std::vector<std::vector<std::string>>;

Job MakeJob(bool marked, int16_t copies) {
  Job job;
  if (!marked) {
    job.copies[size_t(CurrentRecord)] = copies;
    job.next = job.last_loaded = CurrentRecord;  // its lines are on the screen already
    job.labels = copies;
    return job;
  }
  for (int16_t n = RecordCount; n >= 1; --n) {
    if (IndexAddresses[size_t(n)] >= 0) continue;
    job.copies[size_t(n)] = copies;
    job.next = n;
    job.labels += copies;
  }
  return job;
}

// The label lines of the record in the form without the spaces that end them.
void TakeLines(Job& job, int16_t lines_per_label) {
  job.lines.resize(size_t(lines_per_label) + 1);
  for (int16_t line = 1; line <= lines_per_label; ++line) {
    std::string& text = job.lines[size_t(line)];
    text = FieldValues[size_t(7 + line)];
    text.erase(text.find_last_not_of(' ') + 1);
  }
  job.lines_taken = true;
}

// The next label of the job into column k of the grid: its record loaded (and the caller told)
// when it is not the one in the form, one copy counted off.
void TakeLabel(Job& job, const LabelFormatRecord& run, const PrintJobCaller& caller, Grid& grid,
               size_t k) {
  if (job.next != job.last_loaded) {
    CurrentRecord = job.next;
    ReadRecord(CurrentRecord);
    if (caller.record_loaded) caller.record_loaded();
    job.last_loaded = job.next;
    job.lines_taken = false;
  }
  if (!job.lines_taken) TakeLines(job, run.LinesPerLabel);
  if (--job.copies[size_t(job.next)] == 0) {
    int16_t n = job.next;
    while (n <= RecordCount && job.copies[size_t(n)] == 0) ++n;
    job.next = n <= RecordCount ? n : int16_t(-1);
  }
  for (int16_t line = 1; line <= run.LinesPerLabel; ++line)
    grid[size_t(line)][k] = job.lines[size_t(line)];
}

// Sends the rows of the job; false when the run was cancelled or the printer could not be
// reached, with the message posted.
bool PrintRows(Job& job, const LabelFormatRecord& run, const PrintJobCaller& caller,
               bool channel_ready) {
  const size_t across = size_t(run.LabelsAcross);
  Grid grid(size_t(run.LinesPerLabel) + 1, std::vector<std::string>(across + 1));
  std::string text;  // one line of the row, its buffer reused line after line
  for (bool done = false; !done;) {
    if (!channel_ready) {
      MsgNum = kMsgNotReady;
      return false;
    }
    size_t filled = 0;
    while (filled < across) {
      if (job.next == -1) {
        done = true;
        break;
      }
      TakeLabel(job, run, caller, grid, ++filled);
    }
    for (int16_t line = 1; line <= run.LinesPerLabel; ++line) {
      BuildRowLine(text, std::span(grid[size_t(line)]).subspan(1, filled), run);
      // A device error leaves the rest of its line unsent; going on means the next line.
      if (SendToPrinter(PrintChannel, text) != 0 && !caller.go_on_after_fault()) {
        MsgNum = kMsgCancelled;
        return false;
      }
      if (caller.cancel_now && caller.cancel_now()) {
        SendToPrinter(PrintChannel, kFormFeed);
        MsgNum = kMsgCancelled;
        return false;
      }
    }
    // The Epson skips the gap itself, by its form length and skip-over-perforation. The
    // LaserJet gets it also after the row without labels that ends a job whose last row was
    // full.
    if (PrinterType == 1)
      for (int16_t n = 0; n < run.LineGap; ++n) SendToPrinter(PrintChannel, kCrLf);
  }
  return true;
}

// The printer's initialisation. A device error in it (also the one that tells of a job the
// port lost before) would let the labels go out in whatever format the printer was left in,
// so the caller is asked as for a label line and, going on, the whole set-up is sent again;
// false when the caller cancels.
bool SetUpPrinter(const LabelFormatRecord& run, int16_t text_length, const PrintJobCaller& caller) {
  while (PrinterSetup(PrintChannel, run, text_length) != 0) {
    if (!caller.go_on_after_fault()) {
      MsgNum = kMsgCancelled;
      return false;
    }
  }
  return true;
}

// Everything from the checks to the end of the job; the message is posted on the way. True
// when the whole job went out.
bool PrintLabels(const PrintJobCaller& caller) {
  if (!QueueCanTakeAJob()) return false;
  bool marked = false;
  LabelFormatRecord run;
  if (!caller.ask(marked, run)) return false;
  if (!FormatValid(run)) {
    MsgNum = kMsgSettingsInvalid;
    return false;
  }
  if (CheckPrinter() != 0) {
    MsgNum = kMsgNotReady;
    return false;
  }
  if (PrintChannel == 0) PrintChannel = OpenPrintChannel();
  if (PrintChannel == 0 && QueueSegment != 0 && SpoolFileName.empty()) {
    MsgNum = kMsgNoSpoolName;  // QVTPRINT.000 to .999 all exist: none is overwritten
    return false;
  }
  PreparePositions(run);
  Job job = MakeJob(marked, run.Copies);
  const PagePlan plan = PrinterType == 1 ? PlanPages(run, job.labels) : PagePlan{};
  const bool channel_ready = PrintChannel != 0;
  if (channel_ready && !SetUpPrinter(run, plan.text_length, caller)) return false;
  if (caller.labels_begin) caller.labels_begin();
  const bool finished = PrintRows(job, run, caller, channel_ready);
  if (PrinterType == 1 && plan.page_full && finished) SendToPrinter(PrintChannel, kFormFeed);
  return finished;
}

// A spool file is closed after its run and goes to the print queue when the whole job is in
// it, also when the run posted a message (a wrong style mark's 50: its labels printed as
// typed). A cancelled run leaves its spool file on the disk, unqueued.
void HandOverSpoolFile(bool printed) {
  if (SpoolFileName.empty() || PrintChannel == 0) return;
  ClosePrintChannel();
  if (printed) RunQueueCommand(SpoolFileName);
  SpoolFileName.clear();
}

}  // namespace

bool PrintJob(const PrintJobCaller& caller) {
  const bool printed = PrintLabels(caller);
  HandOverSpoolFile(printed);
  return printed;
}

PagePlan PlanPages(const LabelFormatRecord& run, int32_t labels) {
  const int32_t page_lines = run.StyleWord >> 8 & 8 ? kLandscapeLines : kPortraitLines;
  const int32_t rows = (labels + run.LabelsAcross - 1) / run.LabelsAcross;
  const int32_t height = run.LinesPerLabel + run.LineGap;
  const int32_t job_lines = height * rows;
  const int32_t pages = std::max(1, job_lines / page_lines);
  int32_t n = std::max(1, rows / pages), text_length = 0;
  do {
    text_length = height * n--;
  } while (text_length > page_lines);
  return {int16_t(text_length), job_lines >= page_lines};
}

void BuildRowLine(std::string& text, std::span<const std::string> labels,
                  const LabelFormatRecord& run) {
  text.clear();
  if (labels.empty()) return;
  for (size_t k = 1; k <= labels.size(); ++k) {
    const std::string& label = labels[k - 1];
    text += ColumnPrefix[k];
    const int16_t printed = AppendForPrinter(text, label, run.StyleWord);
    if (k < labels.size() && ColumnPrefix[k + 1].empty())
      text.append(size_t(std::max(0, run.LabelWidth - printed)), ' ');
  }
  text += LineEnd;
}

std::string RowLine(std::span<const std::string> labels, const LabelFormatRecord& run) {
  std::string text;
  BuildRowLine(text, labels, run);
  return text;
}

}  // namespace qvt
