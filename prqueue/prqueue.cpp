// The runs of PRQUEUE: working on the resident copy, or installing one.
#include "prqueue/prqueue.h"

#include <cstdio>
#include <string>

#include "platform/mcb.h"
#include "platform/pc.h"
#include "platform/resident.h"
#include "prqueue/background.h"
#include "prqueue/queueblock.h"
#include "prqueue/resident.h"

namespace prqueue {

namespace {

// Carries out one run of the queue, in one of two ways that QueueMain chooses by looking for a
// resident copy. If there is one, WorkOnResident reads and changes that copy's QueueBlock and the
// run ends; if not, SetUpInstallation fills a new block and the run stays behind, printing from
// TimerTick. Both ways build their output as a string that QueueMain prints, picking the texts
// from this table by number.
const char* const kMessages[] = {
    "",
    "PRQUEUE  Background printing for LPT1 and LPT2, version 1.00",
    "File not found",
    "PRQUEUE removed",
    "Unable to remove, suggest reboot!",
    "Queue full",
    "Options: /LPT1 (default), /LPT2, /R (Remove), /L (List), /C[n] (Cancel)",
    "File queued to PRQUEUE",
    "Printer not ready",
    "Job(s) waiting",
    "Queue empty",
};

// Indexes into kMessages, so a text inserted or moved there shifts these as well. 0 stays unused
// because WorkOnResident takes it for no message.
constexpr int kBanner = 1, kFileNotFound = 2, kRemoved = 3, kNotRemoved = 4, kQueueFull = 5,
              kOptions = 6, kQueued = 7, kPrinterNotReady = 8, kJobsWaiting = 9, kQueueEmpty = 10;

std::string Line(const std::string& text) {
  return text + "\r\n";
}

// Quiet gives an empty string without even the line end, so callers can append it untested. The
// lines of ListJobs do not pass through here and appear with /ND too.
std::string Message(int n, const Options& options) {
  return options.quiet ? std::string() : Line(kMessages[n]);
}

// The waiting jobs, one line each: " 1. NAME  (LPT2)". The job printing has left its slot.
std::string ListJobs(uint16_t queue, bool& any) {
  std::string lines;
  any = false;
  for (int k = 0; k < kSlots; ++k) {
    if (!SlotTaken(queue, k)) continue;
    // The number is the slot's, the one /C1 to /C4 take, so gaps remain: with slots 0 and 2 taken
    // the list shows 1 and 3.
    lines += Line(" " + std::to_string(k + 1) + ". " + SlotName(queue, k) + "  (LPT" +
                  std::to_string(SlotPort(queue, k) + 1) + ")");
    any = true;
  }
  return lines;
}

// The next slot of the ring, when it is free; else the queue-full bit, for the label program.
int QueueFile(uint16_t queue, const Options& options) {
  // Only the slot after the last one filled is tried, so after slot 3 it is (3 + 1) % 4 = 0. A
  // slot freed elsewhere by a cancel does not help while this one is taken.
  const int s = (AddSlot(queue) + 1) % kSlots;
  if (SlotTaken(queue, s)) {
    SetStatusBits(queue, kQueueFullBit);
    return kQueueFull;
  }
  SetAddSlot(queue, s);
  FillSlot(queue, s, options.file, options.port);
  return kQueued;
}

void Print(const std::string& lines) {
  std::fputs(lines.c_str(), stdout);
}

}  // namespace

std::string WorkOnResident(const Options& options, uint16_t psp) {
  const uint16_t queue = QueueBlockOf(psp);
  std::string out;
  int message = 0;
  // The first option that applies wins: /L with a file name lists the jobs and queues nothing.
  if (options.remove) {
    message = RemoveResident(psp) ? kRemoved : kNotRemoved;
  } else if (options.list) {
    bool any = false;
    out = ListJobs(queue, any);
    message = any ? kJobsWaiting : kQueueEmpty;
  } else if (options.cancel > 0) {
    FreeSlot(queue, options.cancel - 1);
  } else if (options.cancel == kCancelCurrent) {
    // BackgroundPrint then drops the job's chunks unprinted, one per activation, until the file is
    // used up and ReadNextChunk sets the flag back to -1.
    SetJobGoOn(queue, 0);
  } else {
    message = options.file.empty() ? kFileNotFound : QueueFile(queue, options);
  }
  if (message != 0) {
    out += Message(message, options);
    if (StatusByte(queue) & kNotReadyBit) out += Message(kPrinterNotReady, options);
  }
  return out;
}

std::string SetUpInstallation(const Options& options, uint16_t queue) {
  SetUpQueueBlock(queue, options.file, options.port);
  std::string out = Message(kBanner, options) + Message(kOptions, options);
  // Installing without a file is no error, so only a typed name that matched nothing is reported.
  if (!options.typed.empty() && options.file.empty()) out += Message(kFileNotFound, options);
  return out;
}

int QueueMain() {
  const Options options = ReadCommandLine(pc::CommandTail());
  if (uint16_t resident = FindResident()) {
    Print(WorkOnResident(options, resident));
    return 0;
  }
  const uint16_t psp = pc::mcb::ProgramSegment(), queue = DataSegment(psp);
  Print(SetUpInstallation(options, queue));
  PlaceResident(psp);
  // Has to come before StayResident, as the ticks work on the queue segment stored here.
  StartBackground(queue);
  const bool resident = pc::StayResident(TimerTick, [psp] {
    if (!RemoveResident(psp)) pc::mcb::Free(psp);
  });
  // Without a resident process nothing may lead here once the run has ended.
  if (!resident) RemoveResident(psp);
  return 0;
}

}  // namespace prqueue
