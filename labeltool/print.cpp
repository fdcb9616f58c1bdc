// print: the run values and keys checked, then the print job of the record screen for each
// run, with a program's answers: the values given, and a printer fault ends the run.
#include "labeltool/print.h"

#include "labeltool/labelfile.h"
#include "labeltool/say.h"
#include "platform/charset.h"
#include "platform/printer.h"
#include "qvt/app/startup.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/printer/printer.h"
#include "qvt/printing/printrun.h"
#include "qvt/state/state.h"

namespace labeltool {

namespace {

constexpr int16_t kMsgCancelled = 7, kMsgNoSuchKey = 32, kMsgStyleMarkWrong = 50,
                  kMsgQueueNotLoaded = 52;

// The run values of the request over those the print box offers.
qvt::RunValues ValuesOf(const PrintRequest& request) {
  qvt::RunValues values = qvt::StoredRunValues();
  int32_t* members[] = {&values.left_margin, &values.copies, &values.style_code,
                        &values.labels_across};
  for (size_t i = 0; i < std::size(members); ++i)
    if (request.values[i]) *members[i] = *request.values[i];
  return values;
}

// The records to print, one run each: the records of every key in the order given, each key's
// in the file's order (a key that several labels share prints all of them); {0} for the marked
// labels. Empty, with the error said, when a key is no label's.
std::vector<int16_t> RecordsToPrint(const PrintRequest& request) {
  if (request.marked) return {0};
  std::vector<int16_t> records;
  for (const std::string& key : request.keys) {
    const std::string stored = pc::charset::ToCp437(key).text;
    const size_t before = records.size();
    for (int16_t n = 1; n <= qvt::RecordCount; ++n)
      if (qvt::IndexKeys[size_t(n)] == stored) records.push_back(n);
    if (records.size() == before) {
      SayError(pc::charset::ToCp437("--key " + key + ": ").text + qvt::MsgText[kMsgNoSuchKey]);
      return {};
    }
  }
  return records;
}

// The state the printer was in at the first fault of the run.
std::string g_fault;

bool StopAtFault() {
  if (g_fault.empty()) g_fault = qvt::PrinterStateText();
  return false;
}

// One print job: the marked labels (record 0) or record n as the current one. The exit code,
// with what the run posted said.
int RunJob(int16_t record, const qvt::RunValues& values) {
  if (record != 0) {
    qvt::CurrentRecord = record;
    qvt::ReadRecord(record);
  }
  qvt::PrintJobCaller caller;
  caller.ask = [&](bool& marked, qvt::LabelFormatRecord& run) {
    marked = record == 0;
    if (marked && !qvt::AnyLabelMarked()) return false;
    run = qvt::RunFormat(values);
    return true;
  };
  caller.go_on_after_fault = StopAtFault;
  qvt::MsgNum = 0;
  g_fault.clear();
  const bool printed = qvt::PrintJob(caller);
  if (printed && (qvt::MsgNum == 0 || qvt::MsgNum == kMsgStyleMarkWrong)) {
    if (qvt::MsgNum != 0) SayMessage(qvt::MsgNum);  // its labels went out as typed
    return 0;
  }
  if (!g_fault.empty() && qvt::MsgNum == kMsgCancelled) return SayError(g_fault);
  return SayMessage(qvt::MsgNum);
}

// The job the port still holds ends with the runs, not at the program's end: a port that
// could not write it out (a full disk under its file) fails the command.
int EndPortJob() {
  if (qvt::QueueSegment != 0 || qvt::PrinterPort < 1) return 0;  // spooled: the queue prints
  pc::printer::EndJob(qvt::PrinterPort - 1);
  return pc::printer::JobLost(qvt::PrinterPort - 1) ? SayError(qvt::PrinterStateText()) : 0;
}

}  // namespace

int PrintOpenFile(const PrintRequest& request) {
  const qvt::RunValues values = ValuesOf(request);
  if (const auto refused = qvt::RefusedRunValue(values)) {
    const size_t i = size_t(*refused);
    const int32_t given = request.values[i].value_or(0);
    // A value of the stored format that the box would refuse is the file's fault, not the
    // command line's.
    const std::string what =
        request.values[i] ? std::string(RunValueOption(i)) + " " + std::to_string(given) + ": "
                          : "";
    SayError(what + qvt::MsgText[qvt::MsgNum]);
    return request.values[i] ? 2 : 1;
  }
  const std::vector<int16_t> records = RecordsToPrint(request);
  if (records.empty()) return 1;
  for (int16_t record : records)
    if (int code = RunJob(record, values)) return code;
  return EndPortJob();
}

int Print(const PrintRequest& request) {
  qvt::StartWithoutScreen(request.laserjet, [](const std::string& text) { SayError(text); });
  // The settings ask for the print queue and none is loaded: the labels go straight to the
  // port, and the user is told so, as QVT tells it at its start.
  const bool no_queue = qvt::MsgNum == kMsgQueueNotLoaded;
  if (int code = OpenLabelFile(request.file)) return code;
  if (no_queue) SayMessage(kMsgQueueNotLoaded);
  return PrintOpenFile(request);
}

}  // namespace labeltool
