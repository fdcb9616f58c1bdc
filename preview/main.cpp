// qvtpreview: a print job drawn as the printer would put it on paper, or onto the label sheet
// the user bought, as a text dump, one PDF or a PNG image per page.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_options.h"
#include "preview/draw.h"
#include "preview/labelsheets.h"
#include "preview/output.h"
#include "preview/placement.h"
#include "preview/reader.h"
#include "preview/sheet_commands.h"
#include "preview/textdump.h"

namespace {

constexpr const char* kUsage =
    "Usage: qvt-preview [--epson | --laserjet] (--text | --pdf FILE | --png PREFIX)\n"
    "                   [JOB]\n"
    "       qvt-preview --sheets [WORD] | --media [--sheet NAME] [--paper NAME]\n"
    "       qvt-preview --help | --version\n"
    "\n"
    "Shows a print job of the label suite (a spool file QVTPRINT.nnn, a printer\n"
    "port's file) as the printer would put it on paper.\n"
    "\n"
    "  --text        the pages as text on the printer's lines and columns (stdout)\n"
    "  --pdf FILE    all pages as one PDF document (FILE \"-\": stdout)\n"
    "  --png PREFIX  one PNG image per page: PREFIX-1.png, PREFIX-2.png, ...\n"
    "  --epson       read the job as Epson ESC/P\n"
    "  --laserjet    read the job as HP LaserJet PCL\n"
    "                (without either: LaserJet when the job starts with ESC E)\n"
    "  JOB           the job's file; standard input when missing or \"-\"\n"
    "  --sheet NAME  each label into its own cell of a label sheet (\"Avery L7160\")\n"
    "  --paper NAME  the paper without a sheet (a4, letter, ...): else the system's\n"
    "  --no-outlines  no faint label outlines (--outlines, the default, draws them)\n"
    "\n"
    "  --sheets [WORD]  the label sheets (with WORD in maker, part or description)\n"
    "  --media       the paper's PWG media name: the sheet's, else the named one,\n"
    "                else the system's default paper\n"
    "  --help        this text\n"
    "  --version     the program's version\n";

constexpr size_t kMaxJob = size_t(64) << 20;
constexpr double kPngDpi = 150;

int Fail(const std::string& message) {
  std::fprintf(stderr, "qvt-preview: %s\n", message.c_str());
  return 1;
}

std::string Reason(int error) {
  return std::strerror(error);
}

// The whole job from its file or standard input; false with the error line's text.
bool ReadInput(const std::string& name, std::string& job, std::string& error) {
  const bool stdin_job = name.empty() || name == "-";
  const std::string shown = stdin_job ? "standard input" : name;
  FILE* f = stdin_job ? stdin : std::fopen(name.c_str(), "rb");
  if (f == nullptr) {
    error = shown + ": " + Reason(errno);
    return false;
  }
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && job.size() <= kMaxJob)
    job.append(buffer, n);
  const bool failed = std::ferror(f);
  const int read_error = errno;
  if (!stdin_job) std::fclose(f);
  if (failed)
    error = shown + ": " + Reason(read_error);
  else if (job.size() > kMaxJob)
    error = shown + ": larger than 64 MB, not a print job of the suite";
  return error.empty();
}

// The bytes on standard output.
bool WriteStdout(const std::string& bytes, std::string& error) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::fflush(stdout) == 0)
    return true;
  error = "standard output: " + Reason(errno);
  return false;
}

// The paper a job is read on to be put onto a sheet: one without edges, so that a column of
// labels the printer's own paper would have cut off still lands whole in its cells.
preview::Paper WithoutEdges(preview::Paper paper) {
  constexpr double kInches = 1000;
  paper.width = paper.height = kInches;
  return paper;
}

// The sheet and the paper the command line names (the paper: the system's when it names none);
// false with the error line's text.
bool FindMedia(const std::string& sheet_name, const std::string& paper_name,
               std::optional<preview::Sheet>& sheet, preview::Paper& paper, std::string& error) {
  if (paper_name.empty())
    paper = preview::DefaultPaper();
  else if (!preview::FindPaper(paper_name, paper, error))
    return false;
  if (sheet_name.empty()) return true;
  if (!preview::FindSheet(sheet_name, sheet.emplace(), error)) return false;
  paper = sheet->paper;  // a sheet comes on its own paper
  return true;
}

// The PDF document, or the PNG image of each page, written to their files.
bool Draw(const preview::Document& doc, bool pdf, const std::string& target, std::string& error) {
  std::string bytes;
  if (pdf) {
    if (preview::DrawPdf(doc, bytes))
      return target == "-" ? WriteStdout(bytes, error) : preview::WriteOutput(target, bytes, error);
    error = target + ": the pages could not be drawn";
    return false;
  }
  // The page images go beside the prefix, which a device's name cannot be.
  if (preview::IsDevice(target)) {
    error = target + ": a device, not a name for the page images";
    return false;
  }
  for (size_t p = 0; p < doc.pages.size(); ++p) {
    const std::string name = target + "-" + std::to_string(p + 1) + ".png";
    if (!preview::DrawPng(doc.pages[p], kPngDpi, bytes)) {
      error = name + ": the page could not be drawn";
      return false;
    }
    if (!preview::WriteOutput(name, bytes, error)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto code = pc::AnswerHelpOrVersion(argc, argv, "qvt-preview", kUsage)) return *code;
  if (auto code = preview::AnswerSheetQuestion(args)) return *code;

  enum class Output { kNone, kText, kPdf, kPng } output = Output::kNone;
  bool set_given = false;
  preview::CommandSet set = preview::CommandSet::kEpson;
  std::string target, job_name, sheet_name, paper_name;
  bool job_given = false, outlines = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--sheet" || a == "--paper") {
      std::string& name = a == "--sheet" ? sheet_name : paper_name;
      if (i + 1 >= args.size() || args[i + 1].empty())
        return Fail(a + " needs a name (try --help)");
      name = args[++i];
    } else if (a == "--outlines" || a == "--no-outlines") {
      outlines = a == "--outlines";
    } else if (a == "--epson" || a == "--laserjet") {
      if (set_given) return Fail("give --epson or --laserjet once (try --help)");
      set_given = true;
      set = a == "--epson" ? preview::CommandSet::kEpson : preview::CommandSet::kLaserJet;
    } else if (a == "--text" || a == "--pdf" || a == "--png") {
      if (output != Output::kNone) return Fail("give one of --text, --pdf and --png (try --help)");
      output = a == "--text" ? Output::kText : a == "--pdf" ? Output::kPdf : Output::kPng;
      if (output != Output::kText) {
        if (i + 1 >= args.size()) return Fail(a + " needs a file name (try --help)");
        target = args[++i];
      }
    } else if (a.starts_with("--")) {
      return pc::RefuseOption("qvt-preview", a);
    } else if (job_given) {
      return Fail("unknown argument " + a + " (try --help)");
    } else {
      job_name = a;
      job_given = true;
    }
  }
  if (output == Output::kNone) return Fail("give one of --text, --pdf and --png (try --help)");

  std::string job, error;
  std::optional<preview::Sheet> sheet;
  preview::Paper paper;
  if (!FindMedia(sheet_name, paper_name, sheet, paper, error)) return Fail(error);
  if (!ReadInput(job_name, job, error)) return Fail(error);
  if (!set_given) set = preview::TellCommandSet(job);
  preview::Document doc = preview::ReadJob(job, set, sheet ? WithoutEdges(paper) : paper);
  if (sheet && doc.error.empty()) doc = preview::PlaceOnSheet(doc, *sheet);
  const std::string shown = job_name.empty() || job_name == "-" ? "standard input" : job_name;
  if (!doc.error.empty()) return Fail(shown + ": " + doc.error);
  if (doc.unknown > 0)
    std::fprintf(stderr, "qvt-preview: %ld unknown printer commands skipped\n", doc.unknown);
  if (doc.outside > 0)
    std::fprintf(stderr, "qvt-preview: %ld characters outside the job's labels left out\n",
                 doc.outside);

  if (output == Output::kText) {
    return WriteStdout(preview::TextDump(doc), error) ? 0 : Fail(error);
  }
  if (!outlines)
    for (preview::Page& page : doc.pages) page.labels.clear();
  const bool drawn = Draw(doc, output == Output::kPdf, target, error);
  preview::ReleaseFonts();
  return drawn ? 0 : Fail(error);
}
