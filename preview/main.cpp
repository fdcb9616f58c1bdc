// qvtpreview: a print job drawn as the printer would put it on paper, or onto the label sheet
// the user bought, as a text dump, one PDF or a PNG image per page.
#include <sys/stat.h>

#include <algorithm>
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

// Bytes, 64 MB. A job of exactly this size is still read; one byte more is refused.
constexpr size_t kMaxJob = size_t(64) << 20;
// Dots an inch: a sheet of 8.5 x 11 inches comes to 1275 x 1650 dots.
constexpr double kPngDpi = 150;

int Fail(const std::string& message) {
  std::fprintf(stderr, "qvt-preview: %s\n", message.c_str());
  return 1;
}

// Takes the error number as a value, so a caller can save errno before a later library call
// changes it.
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
  // A file's size known, the job is read into room of its own size, not grown (and copied)
  // as it comes.
  struct stat st {};
  if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode))
    job.reserve(std::min(size_t(st.st_size), kMaxJob) + 1);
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
  // Without the flush, a failure could come up only at exit, after main had chosen 0.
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

enum class Output { kNone, kText, kPdf, kPng };

// Where the pages go, one at a time as the job is read: the text dump to standard output, one
// PDF document written to its file at the end, or each page's PNG image to its own file. The
// first failure ends the drawing; the pages after it are passed over.
class Drawing {
 public:
  Drawing(Output output, const std::string& target, size_t pages, preview::CommandSet set,
          bool outlines)
      : output_(output), target_(target), pages_(pages), set_(set), outlines_(outlines) {
    if (output == Output::kPdf) pdf_.emplace(bytes_);
  }

  void Add(preview::Page& page) {
    if (!error_.empty()) return;
    ++number_;
    if (output_ == Output::kText) {
      WriteStdout(preview::DumpPage(page, number_, pages_, set_), error_);
      return;
    }
    if (!outlines_) page.labels.clear();
    if (pdf_) {
      pdf_->Add(page);
      return;
    }
    const std::string name = target_ + "-" + std::to_string(number_) + ".png";
    if (!preview::DrawPng(page, kPngDpi, bytes_))
      error_ = name + ": the page could not be drawn";
    else
      preview::WriteOutput(name, bytes_, error_);
  }

  // Whether every page went where it should; else the error line's text.
  bool Finish(std::string& error) {
    if (pdf_ && error_.empty()) {
      if (!pdf_->Finish())
        error_ = target_ + ": the pages could not be drawn";
      else if (target_ == "-")
        WriteStdout(bytes_, error_);
      else
        preview::WriteOutput(target_, bytes_, error_);
    }
    error = error_;
    return error_.empty();
  }

 private:
  Output output_;
  std::string target_;
  size_t pages_, number_ = 0;
  preview::CommandSet set_;
  bool outlines_;
  std::string bytes_, error_;
  std::optional<preview::PdfDrawing> pdf_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto code = pc::AnswerHelpOrVersion(argc, argv, "qvt-preview", kUsage)) return *code;
  if (auto code = preview::AnswerSheetQuestion(args)) return *code;

  Output output = Output::kNone;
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
  const preview::Paper reading = sheet ? WithoutEdges(paper) : paper;

  // The job is read so that no more than a page of it is held. A PDF without a sheet is drawn
  // in one reading and written only when that ended well; else the job is read twice: first to
  // count its pages (the dump's headers tell them; a runaway job makes no image) and measure
  // its labels for the sheet, keeping none, then to draw each page as it is finished.
  std::optional<preview::SheetPlacer> placer;
  if (sheet) placer.emplace(*sheet);
  size_t pages = 0;
  const preview::PageSink count = [&](preview::Page& page) {
    if (placer)
      placer->Measure(page);
    else
      ++pages;
  };
  std::optional<Drawing> drawing;
  const preview::PageSink draw = [&](preview::Page& page) { drawing->Add(page); };
  const preview::PageSink place = [&](preview::Page& page) { placer->Place(page, draw); };
  const bool one_reading = output == Output::kPdf && !placer;
  if (one_reading) drawing.emplace(output, target, 0, set, outlines);
  preview::Document doc = preview::ReadJob(job, set, reading, one_reading ? &draw : &count);
  if (placer && doc.error.empty()) {
    pages = placer->Sheets();
    doc.outside = placer->Outside();
    doc.error = placer->Error();
  }
  // Ends the drawing, whose cairo objects must be gone before the fonts are let go of.
  auto end_drawing = [&] {
    drawing.reset();
    if (output != Output::kText) preview::ReleaseFonts();
  };
  const std::string shown = job_name.empty() || job_name == "-" ? "standard input" : job_name;
  if (!doc.error.empty()) {
    end_drawing();
    return Fail(shown + ": " + doc.error);
  }
  if (doc.unknown > 0)
    std::fprintf(stderr, "qvt-preview: %ld unknown printer commands skipped\n", doc.unknown);
  if (doc.outside > 0)
    std::fprintf(stderr, "qvt-preview: %ld characters outside the job's labels left out\n",
                 doc.outside);

  // The page images go beside the prefix, which a device's name cannot be.
  if (output == Output::kPng && preview::IsDevice(target))
    return Fail(target + ": a device, not a name for the page images");
  if (!one_reading) {
    drawing.emplace(output, target, pages, set, outlines);
    preview::ReadJob(job, set, reading, placer ? &place : &draw);
    if (placer) placer->Finish(draw);
  }
  const bool drawn = drawing->Finish(error);
  end_drawing();
  return drawn ? 0 : Fail(error);
}
