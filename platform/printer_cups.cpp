// Printer ports on CUPS queues: the queue's state, cached for a second, and raw jobs.
#include "platform/printer_cups.h"

#include <cups/cups.h>

#include <chrono>
#include <deque>
#include <map>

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

struct Document {
  std::string bytes;
  const char* format;  // CUPS_FORMAT_RAW or CUPS_FORMAT_PDF
  std::string media;   // a PDF's paper, by its PWG name
};

struct Queue {
  bool asked = false;
  Clock::time_point when;
  bool ready = false;
  std::deque<Document> held;  // jobs the server could not take yet, in the order they ended
};
std::map<std::string, Queue> g_queues;

bool Option(const cups_dest_t* dest, const char* name, const char* value) {
  const char* v = cupsGetOption(name, dest->num_options, dest->options);
  return v != nullptr && std::string(v) == value;
}

// A connection of its own for each question: one kept open would stay broken after the server
// went away and came back.
struct Connection {
  Connection()
      : http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          kConnectMilliseconds, nullptr)) {
    if (http != nullptr) httpSetTimeout(http, kAnswerSeconds, nullptr, nullptr);
  }
  ~Connection() { httpClose(http); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  http_t* http;
};

bool AskReady(const std::string& name) {
  Connection c;
  if (c.http == nullptr) return false;
  cups_dest_t* dest = cupsGetNamedDest(c.http, name.c_str(), nullptr);
  if (dest == nullptr) return false;

  // IPP printer states: 3 idle, 4 processing, 5 stopped.
  const bool ready = (Option(dest, "printer-state", "3") || Option(dest, "printer-state", "4")) &&
                     Option(dest, "printer-is-accepting-jobs", "true");
  cupsFreeDests(1, dest);
  return ready;
}

// One job, one document: a raw one reaches the printer exactly as the program sent it.
bool Submit(const std::string& name, const Document& document) {
  Connection c;
  if (c.http == nullptr) return false;
  // Drawn pages are on their paper already: told none, CUPS would fit them onto the printer's
  // default paper, and every label would miss its place on the sheet.
  cups_option_t* options = nullptr;
  int count = 0;
  if (document.format == std::string(CUPS_FORMAT_PDF)) {
    count = cupsAddOption("media", document.media.c_str(), count, &options);
    count = cupsAddOption("print-scaling", "none", count, &options);
  }
  const int job = cupsCreateJob(c.http, name.c_str(), "QVT", count, options);
  cupsFreeOptions(count, options);
  if (job == 0) return false;
  bool ok = cupsStartDocument(c.http, name.c_str(), job, "labels", document.format, 1) ==
            HTTP_STATUS_CONTINUE;
  if (ok) {
    ok = cupsWriteRequestData(c.http, document.bytes.data(), document.bytes.size()) ==
         HTTP_STATUS_CONTINUE;
    // Finished in any case: it reads the server's answer to the request.
    ok = cupsFinishDocument(c.http, name.c_str()) == IPP_STATUS_OK && ok;
  }
  if (!ok) cupsCancelJob2(c.http, name.c_str(), job, 0);
  return ok;
}

// Hands the held jobs over in order, up to the first the server does not take.
void SubmitHeld(const std::string& name, Queue& q) {
  while (!q.held.empty() && Submit(name, q.held.front())) q.held.pop_front();
}

}  // namespace

uint8_t CupsStatus(const std::string& name) {
  Queue& q = g_queues[name];
  const Clock::time_point now = Clock::now();
  if (!q.asked || now - q.when >= kStatusLife) {
    q.asked = true;
    q.when = now;
    q.ready = AskReady(name);
    if (q.ready) SubmitHeld(name, q);
  }
  return q.ready && q.held.empty() ? kReady : kOffline;
}

bool CupsEndJob(const std::string& name, const std::string& bytes, const DrawnPaper* paper) {
  Document document{bytes, CUPS_FORMAT_RAW, ""};
  if (paper != nullptr) {
    document = {"", CUPS_FORMAT_PDF, paper->media};
    if (!DrawAsPdf(bytes, *paper, document.bytes)) return false;
  }
  Queue& q = g_queues[name];
  q.held.push_back(std::move(document));
  SubmitHeld(name, q);
  return true;
}

void CupsForgetStatus() {
  for (auto& [name, q] : g_queues) q.asked = false;
}

void CupsReset() {
  g_queues.clear();
}

}  // namespace pc::printer
