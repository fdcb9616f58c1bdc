// Printer ports on CUPS queues: the queue's state, cached for a second, and raw jobs. Without
// the library (cups_library.h) a queue reads off line and its jobs are held.
//
// A job the server does not take at its end is held on disk (printer_held.h) and handed over
// by whichever program of the PC looks next, the port's own status looks included. No held job
// reaches the printer twice, whatever step a program is killed at:
//  1. Only the holder of the held folder's lock hands jobs over; a program that cannot have it
//     at once leaves them to the one that has it.
//  2. A job is marked as sending before it goes to the server, under a name (title) that no
//     other job has; once the server has taken it, its file is removed.
//  3. A job found marked as sending was left by a hand-over that did not end (the holder of the
//     lock is the only one that hands over): the server is asked for a job of its name. One
//     that holds its document was taken, and the file is removed; one without a document never
//     prints and is cancelled, and the job goes again; with none, it goes again. A server that
//     cannot be asked leaves the mark for the next look.
// A job the server had taken and then forgot before that question (its job history purged or
// lost) would go again: that is the one way left to print a held job twice.
#include "platform/printer_cups.h"

#include <chrono>
#include <map>

#include "platform/cups_library.h"
#include "platform/printer_held.h"
#include "platform/printer_pdf.h"
#include "platform/printer_targets.h"

namespace pc::printer {

namespace {

using Clock = std::chrono::steady_clock;
// The keyboard wait asks for the status at every turn; the server need not hear of each.
constexpr auto kStatusLife = std::chrono::seconds(1);
// A server that does not answer within this long counts as gone: the program must not hang.
constexpr int kConnectMilliseconds = 3000;
constexpr double kAnswerSeconds = 10;

struct Queue {
  bool asked = false;
  Clock::time_point when;
  bool ready = false;
  bool holding = false;  // jobs of the queue are held, as last seen
};
std::map<std::string, Queue> g_queues;
void (*g_after_hand_over)() = nullptr;

// What a submission came to: the server has the job whole; it has not and will not print it;
// or that cannot be known (the server may have taken it and its answer been lost).
enum class Handed { Taken, NotTaken, Unknown };

bool Option(const CupsLibrary& cups, const cups_dest_t* dest, const char* name, const char* value) {
  const char* v = cups.cupsGetOption(name, dest->num_options, dest->options);
  return v != nullptr && std::string(v) == value;
}

// A connection of its own for each question: one kept open would stay broken after the server
// went away and came back. None without the library.
struct Connection {
  Connection() {
    if (cups == nullptr) return;
    http = cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                              cups->cupsEncryption(), 1, kConnectMilliseconds, nullptr);
    if (http != nullptr) cups->httpSetTimeout(http, kAnswerSeconds, nullptr, nullptr);
  }
  ~Connection() {
    if (http != nullptr) cups->httpClose(http);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  const CupsLibrary* const cups = Cups();
  http_t* http = nullptr;
};

bool AskReady(const std::string& name) {
  Connection c;
  if (c.http == nullptr) return false;
  const CupsLibrary& cups = *c.cups;
  cups_dest_t* dest = cups.cupsGetNamedDest(c.http, name.c_str(), nullptr);
  if (dest == nullptr) return false;

  // IPP printer states: 3 idle, 4 processing, 5 stopped.
  const bool ready =
      (Option(cups, dest, "printer-state", "3") || Option(cups, dest, "printer-state", "4")) &&
      Option(cups, dest, "printer-is-accepting-jobs", "true");
  cups.cupsFreeDests(1, dest);
  return ready;
}

// One job, one document: a raw one reaches the printer exactly as the program sent it. A job
// that was created and is not taken whole is cancelled; a job the server created without a
// document, its answer lost, never prints.
Handed Submit(const std::string& name, const held::Job& job, const std::string& bytes) {
  Connection c;
  if (c.http == nullptr) return Handed::NotTaken;
  const CupsLibrary& cups = *c.cups;
  cups_option_t* options = nullptr;
  const int count = cups.cupsParseOptions(job.options.c_str(), 0, &options);
  const int id = cups.cupsCreateJob(c.http, name.c_str(), job.title.c_str(), count, options);
  cups.cupsFreeOptions(count, options);
  if (id == 0) return Handed::NotTaken;
  bool ok = cups.cupsStartDocument(c.http, name.c_str(), id, "labels", job.format.c_str(), 1) ==
            HTTP_STATUS_CONTINUE;
  if (ok) {
    ok = cups.cupsWriteRequestData(c.http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    // Finished in any case: it reads the server's answer to the request.
    ok = cups.cupsFinishDocument(c.http, name.c_str()) == IPP_STATUS_OK && ok;
  }
  if (ok) return Handed::Taken;
  // The document may have arrived whole with its answer lost: only a cancelled job is sure
  // not to print.
  return cups.cupsCancelJob2(c.http, name.c_str(), id, 0) == IPP_STATUS_OK ? Handed::NotTaken
                                                                           : Handed::Unknown;
}

// What became of a job whose hand-over did not end, asked of the server by the job's name.
Handed AskWhatBecameOf(const std::string& name, const held::Job& job) {
  Connection c;
  if (c.http == nullptr) return Handed::Unknown;
  const CupsLibrary& cups = *c.cups;
  cups_job_t* jobs = nullptr;
  const int count = cups.cupsGetJobs2(c.http, &jobs, name.c_str(), 1, CUPS_WHICHJOBS_ALL);
  if (count < 0) return Handed::Unknown;
  Handed handed = Handed::NotTaken;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].title == nullptr || job.title != jobs[i].title) continue;
    // Its size is its documents' kilobytes, rounded up: none only without a document.
    if (jobs[i].size > 0)
      handed = Handed::Taken;
    else if (jobs[i].state < IPP_JSTATE_CANCELED)
      cups.cupsCancelJob2(c.http, name.c_str(), jobs[i].id, 0);
  }
  cups.cupsFreeJobs(count, jobs);
  return handed;
}

// Hands the queue's held jobs over in order, up to the first the server does not take.
void HandOverHeld(const std::string& name) {
  held::HandOverLock lock;
  if (!lock.Owned()) return;
  for (std::vector<held::Job> jobs; !(jobs = held::List(name)).empty();) {
    held::Job& job = jobs.front();
    Handed handed = job.sending ? AskWhatBecameOf(name, job) : Handed::NotTaken;
    if (handed == Handed::NotTaken) {
      std::string bytes;
      if (!held::MarkSending(job) || !held::Document(job, bytes)) return;
      handed = Submit(name, job, bytes);
      if (handed == Handed::Taken && g_after_hand_over != nullptr) g_after_hand_over();
    }
    if (handed == Handed::NotTaken) held::MarkWaiting(job);
    if (handed != Handed::Taken || !held::Drop(job)) return;
  }
}

bool Holding(const std::string& name) {
  return !held::List(name).empty();
}

}  // namespace

uint8_t CupsStatus(const std::string& name) {
  Queue& q = g_queues[name];
  const Clock::time_point now = Clock::now();
  if (!q.asked || now - q.when >= kStatusLife) {
    q.asked = true;
    q.when = now;
    q.ready = AskReady(name);
    if (q.ready) HandOverHeld(name);
    q.holding = Holding(name);
  }
  return q.ready && !q.holding ? kReady : kOffline;
}

bool CupsEndJob(const std::string& name, const std::string& bytes, const DrawnPaper* paper) {
  held::Job job = held::NewJob(name, paper != nullptr ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW);
  std::string drawn;
  if (paper != nullptr) {
    if (!DrawAsPdf(bytes, *paper, drawn)) return false;
    // Drawn pages are on their paper already: told none, CUPS would fit them onto the
    // printer's default paper, and every label would miss its place on the sheet.
    job.options = "media=" + paper->media + " print-scaling=none";
  }
  const std::string& document = paper != nullptr ? drawn : bytes;
  // Jobs held before it go first; a job the server has just refused is not offered again at
  // once, since each try may wait out the time the server has to answer.
  const bool behind = Holding(name);
  const Handed handed = behind ? Handed::NotTaken : Submit(name, job, document);
  if (handed == Handed::Taken) return true;
  job.sending = handed == Handed::Unknown;
  if (!held::Hold(job, document)) return false;
  g_queues[name].holding = true;
  if (behind) HandOverHeld(name);
  return true;
}

void CupsHandOverHeld() {
  for (const auto& [name, count] : held::Waiting())
    if (AskReady(name)) HandOverHeld(name);
}

void SetAfterHandOverForTest(void (*stop)()) {
  g_after_hand_over = stop;
}

void CupsForgetStatus() {
  for (auto& [name, q] : g_queues) q.asked = false;
}

void CupsReset() {
  g_queues.clear();
}

}  // namespace pc::printer
