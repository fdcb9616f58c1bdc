// The program qvtpreview as a user runs it: its options, its outputs, its warning, and its
// one-line errors for a missing job, an output it cannot write and a disk that fills up, which
// leave what was there before as it was.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "preview/labelsheets.h"
#include "preview/reader.h"
#include "preview/textdump.h"
#include "tests/pdf_tools.h"
#include "tests/print_goldens.h"

namespace {

namespace g = print_goldens;
namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out, err;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qvtpreview-program-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (mounted) {
      EXPECT_EQ(std::system(("umount '" + (dir / "disk").string() + "'").c_str()), 0);
    }
    fs::remove_all(dir);
  }

  std::string Job(const std::string& name, const std::string& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The program with the arguments (a shell's words), in the test's folder, its standard
  // input from a file and its standard output to one (read back unless it is a device).
  Result Run(const std::string& args, const std::string& input = "/dev/null",
             const std::string& output = "") {
    const std::string out = output.empty() ? (dir / "out").string() : output;
    const std::string command = "cd '" + dir.string() + "' && " + environment +
                                std::string(TEST_BINARY_DIR) + "/preview/qvtpreview " + args +
                                " <'" + input + "' >'" + out + "' 2>'" + (dir / "err").string() +
                                "'";
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), output.empty() ? Slurp(out) : "", Slurp(dir / "err")};
  }
  // A tmpfs of its own for the test (as root); false when none can be mounted here.
  bool Mount(const std::string& options) {
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    if (::geteuid() != 0) return false;
    mounted =
        std::system(("mount -t tmpfs -o " + options + " none '" + disk.string() + "' 2>/dev/null")
                        .c_str()) == 0;
    return mounted;
  }
  // The names in a folder: a file the program left behind shows here.
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }
  fs::path dir;
  bool mounted = false;
  std::string environment;  // "NAME=value " before the program's name
};

TEST_F(Program, HelpAndVersion) {
  const Result help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: qvt-preview [--epson | --laserjet] (--text | --pdf FILE | "
                           "--png PREFIX)\n                   [JOB]\n",
                           0),
            0u);
  EXPECT_LE(std::count(help.out.begin(), help.out.end(), '\n'), 24);
  EXPECT_EQ(help.err, "");
  const Result version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "qvt-preview (label suite) 1.0.0\n");
}

// The job from a file, from "-" and from standard input without a name: the same dump.
TEST_F(Program, TheTextDumpFromAFileOrStandardInput) {
  const std::string job = Job("job.prn", g::kLaserJetSevenLabelsFourAcross);
  preview::Paper letter;
  std::string error;
  ASSERT_TRUE(preview::FindPaper("letter", letter, error)) << error;
  const std::string dump = preview::TextDump(
      preview::ReadJob(g::kLaserJetSevenLabelsFourAcross, preview::CommandSet::kLaserJet, letter));
  for (const std::string& args :
       {"--paper letter --text '" + job + "'", std::string("--text - --paper letter"),
        std::string("--paper letter --text")}) {
    const Result r = Run(args, job);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out, dump) << args;
    EXPECT_EQ(r.err, "") << args;
  }
  // The command set given overrides the one the job tells.
  const Result epson = Run("--epson --text '" + job + "'");
  EXPECT_NE(epson.out.find("Epson"), std::string::npos);
  EXPECT_EQ(epson.err.find("qvt-preview: "), 0u);  // PCL's commands are unknown to it
}

TEST_F(Program, APdfAndAPngForEachPage) {
  const std::string job = Job("job.prn", g::kLaserJetLandscapeThreeLabels);
  const std::string pdf = (dir / "labels.pdf").string();
  EXPECT_EQ(Run("--pdf '" + pdf + "' '" + job + "'").status, 0);
  EXPECT_EQ(pdf_tools::Pages(pdf), "3\n");
  // "-" is standard output, where a port that prints through PDF reads it.
  const Result out = Run("--pdf - '" + job + "'");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(out.out.size(), Slurp(pdf).size());  // the same document but for its date
  EXPECT_FALSE(fs::exists(dir / "-"));

  const Result png = Run("--png '" + (dir / "page").string() + "' '" + job + "'");
  EXPECT_EQ(png.status, 0);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(Slurp(dir / ("page-" + std::to_string(n) + ".png")).substr(1, 3), "PNG") << n;
  EXPECT_FALSE(fs::exists(dir / "page-4.png"));
}

TEST_F(Program, UnknownCommandsAreOneWarningAndThePagesAreMade) {
  const std::string job = Job("job.prn", g::kEpsonSetup + "Ann" + g::Esc("x") + "1" + g::Esc("K") +
                                             g::Chr(2) + g::Chr(0) + "ab Lee\r\n");
  const Result r = Run("--text '" + job + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "qvt-preview: 2 unknown printer commands skipped\n");
  EXPECT_NE(r.out.find("     Ann Lee\n"), std::string::npos);
}

TEST_F(Program, WrongCommandLinesAreOneLineEach) {
  const std::string job = Job("job.prn", "Ann\r\n");
  const struct {
    std::string args, err;
    int status = 1;  // 2: an option the program does not have
  } cases[] = {
      {"'" + job + "'", "qvt-preview: give one of --text, --pdf and --png (try --help)\n"},
      {"--text --pdf x.pdf", "qvt-preview: give one of --text, --pdf and --png (try --help)\n"},
      {"--pdf", "qvt-preview: --pdf needs a file name (try --help)\n"},
      {"--epson --laserjet --text", "qvt-preview: give --epson or --laserjet once (try --help)\n"},
      {"--text --color", "qvt-preview: unknown option --color (try --help)\n", 2},
      {"--text a b", "qvt-preview: unknown argument b (try --help)\n"},
      {"--text --sheet", "qvt-preview: --sheet needs a name (try --help)\n"},
      {"--paper '' --text", "qvt-preview: --paper needs a name (try --help)\n"},
      {"--text '" + (dir / "missing.prn").string() + "'",
       "qvt-preview: " + (dir / "missing.prn").string() + ": No such file or directory\n"},
      {"--text '" + dir.string() + "'", "qvt-preview: " + dir.string() + ": Is a directory\n"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

TEST_F(Program, ARunawayJobIsAnErrorAndWritesNothing) {
  const std::string job = Job("feeds.prn", "a" + std::string(preview::kMaxPages + 1, '\f') + "b");
  const std::string pdf = (dir / "feeds.pdf").string();
  const Result r = Run("--pdf '" + pdf + "' '" + job + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qvt-preview: " + job + ": the job fills more than 10000 pages\n");
  EXPECT_FALSE(fs::exists(pdf));
}

// Outputs that cannot be written, for real: an old PDF of mode 0444 (on a disk mounted
// read-only for root, whom modes do not stop), which stays as it was, and standard output on
// /dev/full.
TEST_F(Program, AnOutputThatCannotBeWrittenIsOneLineNamingIt) {
  const std::string job = Job("job.prn", g::kLaserJetHundredLabels);
  const std::string old = "%PDF-1.5 last week's labels\n";
  fs::path folder = dir;
  std::string reason = "Permission denied";
  if (::geteuid() == 0) {
    if (!Mount("size=64k")) GTEST_SKIP() << "no tmpfs can be mounted here";
    folder = dir / "disk";
    reason = "Read-only file system";
  }
  const std::string locked = (folder / "locked.pdf").string();
  std::ofstream(locked, std::ios::binary) << old;
  ::chmod(locked.c_str(), 0444);
  if (mounted) {
    ASSERT_EQ(std::system(("mount -o remount,ro '" + folder.string() + "'").c_str()), 0);
  }
  const std::set<std::string> before = Names(folder);
  const Result r = Run("--pdf '" + locked + "' '" + job + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qvt-preview: " + locked + ": " + reason + "\n");
  EXPECT_EQ(Slurp(locked), old);
  EXPECT_EQ(Names(folder), before);

  const Result text = Run("--text '" + job + "'", "/dev/null", "/dev/full");
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.err, "qvt-preview: standard output: No space left on device\n");
}

TEST_F(Program, AFullDiskIsOneLineAndLeavesNoHalfFile) {
  if (!Mount("size=64k")) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string job = Job("job.prn", g::kLaserJetHundredLabels);
  std::ofstream(dir / "disk" / "filler") << std::string(56 * 1024, 'x');  // 8k left
  const std::string pdf = (dir / "disk" / "labels.pdf").string();
  const Result r = Run("--pdf '" + pdf + "' '" + job + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qvt-preview: " + pdf + ": No space left on device\n");
  EXPECT_FALSE(fs::exists(pdf));

  // With the whole disk free: the images of the pages before it filled up stay, the one that
  // did not fit is gone.
  fs::remove(dir / "disk" / "filler");
  const std::string prefix = (dir / "disk" / "page").string();
  const Result png = Run("--png '" + prefix + "' '" + job + "'");
  EXPECT_EQ(png.status, 1);
  EXPECT_TRUE(fs::exists(prefix + "-1.png"));
  int pages = 0;
  while (fs::exists(prefix + "-" + std::to_string(pages + 1) + ".png")) ++pages;
  EXPECT_LT(pages, 13);
  EXPECT_EQ(png.err, "qvt-preview: " + prefix + "-" + std::to_string(pages + 1) +
                         ".png: No space left on device\n");
}

// An old PDF and an old page image on a disk too full for the new ones stay as they were,
// byte for byte, with no part of the new ones beside them; once the disk has room the new PDF
// takes the old one's place and keeps its mode.
TEST_F(Program, AFullDiskLeavesTheOldFilesAsTheyWere) {
  if (!Mount("size=64k")) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string job = Job("job.prn", g::kLaserJetHundredLabels);
  const fs::path disk = dir / "disk";
  const std::string old_pdf = "%PDF-1.5 last week's labels\n" + std::string(5000, 'o');
  const std::string old_png = "\x89PNG last week's first page";
  const std::string pdf = (disk / "labels.pdf").string(), prefix = (disk / "page").string();
  std::ofstream(pdf, std::ios::binary) << old_pdf;
  std::ofstream(prefix + "-1.png", std::ios::binary) << old_png;
  ::chmod(pdf.c_str(), 0640);
  std::ofstream(disk / "filler") << std::string(64 * 1024, 'x');  // as much as fits
  const std::set<std::string> names{"filler", "labels.pdf", "page-1.png"};

  const Result r = Run("--pdf '" + pdf + "' '" + job + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qvt-preview: " + pdf + ": No space left on device\n");
  EXPECT_EQ(Slurp(pdf), old_pdf);
  const Result png = Run("--png '" + prefix + "' '" + job + "'");
  EXPECT_EQ(png.status, 1);
  EXPECT_EQ(png.err, "qvt-preview: " + prefix + "-1.png: No space left on device\n");
  EXPECT_EQ(Slurp(prefix + "-1.png"), old_png);
  EXPECT_EQ(Names(disk), names);

  fs::remove(disk / "filler");
  EXPECT_EQ(Run("--pdf '" + pdf + "' '" + job + "'").status, 0);
  EXPECT_EQ(Slurp(pdf).rfind("%PDF-1.", 0), 0u);
  EXPECT_NE(Slurp(pdf), old_pdf);
  struct stat st {};
  ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(disk), (std::set<std::string>{"labels.pdf", "page-1.png"}));
  // A symbolic link to the PDF stays one; the file it leads to is replaced.
  std::ofstream(pdf, std::ios::binary) << old_pdf;
  fs::create_symlink("labels.pdf", disk / "latest.pdf");
  EXPECT_EQ(Run("--pdf '" + (disk / "latest.pdf").string() + "' '" + job + "'").status, 0);
  EXPECT_TRUE(fs::is_symlink(disk / "latest.pdf"));
  EXPECT_EQ(Slurp(pdf).rfind("%PDF-1.", 0), 0u);
  EXPECT_NE(Slurp(pdf), old_pdf);
  EXPECT_EQ(Names(disk), (std::set<std::string>{"labels.pdf", "latest.pdf", "page-1.png"}));
}

bool IsFullDevice(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 7);
}

// A device or a pipe named as the output is written as it is and never removed: device nodes
// of the full disk's kind made here (as root), as the PDF and as a page image's name,
// /dev/full itself, and a pipe a reader takes the PDF from. A device's name is no prefix for
// page images, and "-" on a full standard output is an error too.
TEST_F(Program, ADeviceOrAPipeIsWrittenStraightAndStays) {
  const std::string job = Job("job.prn", g::kLaserJetLandscapeThreeLabels);
  std::set<std::string> names{"job.prn", "out", "err"};
  struct Case {
    std::string args, err;
    fs::path device;
  };
  std::vector<Case> cases{
      {"--pdf /dev/full '" + job + "'", "qvt-preview: /dev/full: No space left on device\n",
       "/dev/full"},
      {"--png /dev/full '" + job + "'",
       "qvt-preview: /dev/full: a device, not a name for the page images\n", "/dev/full"},
      {"--pdf - '" + job + "'", "qvt-preview: standard output: No space left on device\n",
       "/dev/full"},
  };
  if (::geteuid() == 0) {
    for (const char* name : {"full", "page-1.png"}) {
      ASSERT_EQ(::mknod((dir / name).c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << name;
      names.insert(name);
    }
    cases.push_back(
        {"--pdf full '" + job + "'", "qvt-preview: full: No space left on device\n", dir / "full"});
    cases.push_back({"--png page '" + job + "'",
                     "qvt-preview: page-1.png: No space left on device\n", dir / "page-1.png"});
  }
  for (const Case& c : cases) {
    const Result r = Run(c.args, "/dev/null", c.args.starts_with("--pdf -") ? "/dev/full" : "");
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
    EXPECT_TRUE(IsFullDevice(c.device)) << c.args;
    if (!fs::exists(fs::symlink_status("/dev/full"))) {  // the machine's own: made again
      ::mknod("/dev/full", S_IFCHR, makedev(1, 7));
      ::chmod("/dev/full", 0666);
      ADD_FAILURE() << c.args << " removed /dev/full";
    }
    for (int page = 1; page <= 3; ++page) {
      const std::string image = "/dev/full-" + std::to_string(page) + ".png";
      if (fs::remove(image)) ADD_FAILURE() << c.args << " wrote " << image;
    }
  }

  const fs::path pipe = dir / "pipe", read = dir / "read";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  names.insert({"pipe", "read"});
  const std::string command = "timeout 20 cat '" + pipe.string() + "' >'" + read.string() + "' & " +
                              std::string(TEST_BINARY_DIR) + "/preview/qvtpreview --pdf '" +
                              pipe.string() + "' '" + job + "'; wait";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(pdf_tools::Pages(read.string()), "3\n");
  struct stat st {};
  EXPECT_TRUE(::stat(pipe.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_EQ(Names(dir), names);
}

// The paper is the one named, else the system's default as libpaper finds it (PAPERSIZE
// here): a LaserJet job on A4 or letter, an Epson job on A4 pages of whole forms.
TEST_F(Program, ThePaperIsTheOneNamedOrTheSystemsDefault) {
  const std::string laserjet = Job("lj.prn", g::kLaserJetSevenLabelsFourAcross);
  const std::string epson = Job("epson.prn", g::kCurrentRecordThreeCopiesTwoAcross);
  const std::string pdf = (dir / "job.pdf").string();
  const struct {
    std::string environment, args, size, header;
  } cases[] = {
      {"PAPERSIZE=letter ", "--paper a4 '" + laserjet + "'", "595.276 x 841.89",
       "LaserJet, A4 8.27 x 11.69 in portrait"},
      {"PAPERSIZE=a4 ", "--paper letter '" + laserjet + "'", "612 x 792",
       "LaserJet, US-Letter 8.5 x 11 in portrait"},
      {"PAPERSIZE=a4 ", "'" + laserjet + "'", "595.276 x 841.89",
       "LaserJet, A4 8.27 x 11.69 in portrait"},
      {"PAPERSIZE=letter ", "'" + laserjet + "'", "612 x 792",
       "LaserJet, US-Letter 8.5 x 11 in portrait"},
      {"PAPERSIZE=a4 ", "'" + epson + "'", "595.276 x 841.89", "Epson, A4 8.27 x 11.69 in"},
  };
  for (const auto& c : cases) {
    environment = c.environment;
    const Result text = Run("--text " + c.args);
    EXPECT_EQ(text.status, 0) << c.environment << c.args;
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "--- page 1 of 1: " + c.header + " ---")
        << c.environment << c.args;
    EXPECT_EQ(Run("--pdf '" + pdf + "' " + c.args).status, 0) << c.args;
    EXPECT_NE(pdf_tools::Output("pdfinfo '" + pdf + "'").find(c.size), std::string::npos)
        << c.environment << c.args;
  }
}

// A named sheet of the installed database: the text dump names it and shows each label in
// its cell, seven of the sheet's 21; the PDF has the sheet's paper and every label's words
// inside its cell. A sheet or a paper that is not there is one line and no output.
TEST_F(Program, OnANamedSheetEachLabelIsInItsCell) {
  preview::Sheet sheet;
  std::string error;
  if (!preview::FindSheet("Avery L7160", sheet, error)) GTEST_SKIP() << error;
  const std::string job = Job("job.prn", g::kLaserJetSevenLabelsFourAcross);
  const Result text = Run("--text --sheet 'avery l7160' '" + job + "'");
  EXPECT_EQ(text.status, 0);
  std::string dump = "--- page 1 of 1: LaserJet, Avery L7160 on A4 8.27 x 11.69 in ---\n";
  for (int cell = 1; cell <= 7; ++cell)
    dump += "-- cell " + std::to_string(cell) + " --\nAnn\n\n\n\n\n6\n";
  EXPECT_EQ(text.out, dump);
  EXPECT_EQ(text.err, "");

  const std::string pdf = (dir / "sheet.pdf").string();
  ASSERT_EQ(Run("--sheet 'Avery L7160' --pdf '" + pdf + "' '" + job + "'").status, 0);
  EXPECT_NE(pdf_tools::Output("pdfinfo '" + pdf + "'").find("595.276 x 841.89"), std::string::npos);
  std::vector<int> cells;
  for (const pdf_tools::Word& w : pdf_tools::Words(pdf))
    for (size_t c = 0; c < sheet.cells.size(); ++c) {
      const preview::LabelCell& cell = sheet.cells[c];
      if (w.x0 / 72 >= cell.x && w.x1 / 72 <= cell.x + sheet.width && w.y0 / 72 >= cell.y &&
          w.y1 / 72 <= cell.y + sheet.height)
        cells.push_back(int(c));
    }
  std::sort(cells.begin(), cells.end());  // the words come row by row
  EXPECT_EQ(cells, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));

  for (const std::string& args :
       {std::string("--sheet 'Avery L0000'"), std::string("--paper b99")}) {
    const Result wrong = Run("--text " + args + " '" + job + "'");
    EXPECT_EQ(wrong.status, 1) << args;
    EXPECT_EQ(wrong.err.rfind("qvt-preview: ", 0), 0u) << args;
    EXPECT_EQ(std::count(wrong.err.begin(), wrong.err.end(), '\n'), 1) << args;
    EXPECT_EQ(wrong.out, "") << args;
  }
}

// A job of many pages drawn as it is read: the dump of each page, numbered of the whole count,
// as the reading of the whole job gives it, and on a sheet the hundred labels in five sheets
// of 21, each sheet's cells from 1.
TEST_F(Program, AJobOfManyPagesIsDumpedAsTheWholeReadingHasIt) {
  const std::string job = Job("hundred.prn", g::kLaserJetHundredLabels);
  preview::Paper letter;
  std::string error;
  ASSERT_TRUE(preview::FindPaper("letter", letter, error)) << error;
  const Result pages = Run("--paper letter --text '" + job + "'");
  EXPECT_EQ(pages.status, 0);
  EXPECT_EQ(pages.out, preview::TextDump(preview::ReadJob(g::kLaserJetHundredLabels,
                                                          preview::CommandSet::kLaserJet, letter)));
  EXPECT_NE(pages.out.find("--- page 13 of 13: "), std::string::npos);

  preview::Sheet sheet;
  if (!preview::FindSheet("Avery L7160", sheet, error)) GTEST_SKIP() << error;
  const Result sheets = Run("--text --sheet 'Avery L7160' '" + job + "'");
  EXPECT_EQ(sheets.status, 0);
  EXPECT_EQ(sheets.err, "");
  std::vector<std::string> labels;
  for (size_t at = 0; (at = sheets.out.find("-- cell ", at)) != std::string::npos; ++at)
    labels.push_back(
        sheets.out.substr(at, sheets.out.find('\n', sheets.out.find('\n', at) + 1) - at));
  ASSERT_EQ(labels.size(), 100u);
  EXPECT_EQ(labels[0], "-- cell 1 --\nL0");
  EXPECT_EQ(labels[21], "-- cell 1 --\nL5");  // the second sheet's first: the 22nd label
  EXPECT_EQ(labels[99], "-- cell 16 --\nL24");
  EXPECT_NE(sheets.out.find("--- page 5 of 5: LaserJet, Avery L7160 on A4"), std::string::npos);
  EXPECT_EQ(sheets.out.find("of 6"), std::string::npos);
}

// A LaserJet column the printer's paper would cut off (its third label starts at column 78 of
// a portrait page) still lands whole in its cell of the sheet.
TEST_F(Program, OnASheetALabelPastThePrintersPaperIsWhole) {
  preview::Sheet sheet;
  std::string error;
  if (!preview::FindSheet("Avery L7160", sheet, error)) GTEST_SKIP() << error;
  std::string row =
      "\x1b"
      "E\x1b&l0O\x1b(10U\x1b(s10.00h12.0v\x1b&l63F";
  for (const char* line : {"Mrs Helen Adams", "14 Orchard Road"}) {
    for (const char* column : {"2", "40", "78"}) row += std::string("\x1b&a") + column + "L" + line;
    row +=
        "\x1b"
        "9\r\n";
  }
  const std::string job = Job("wide.prn", row + "\f");
  const Result text = Run("--text --sheet 'Avery L7160' '" + job + "'");
  EXPECT_EQ(text.status, 0);
  std::string dump = "--- page 1 of 1: LaserJet, Avery L7160 on A4 8.27 x 11.69 in ---\n";
  for (int cell = 1; cell <= 3; ++cell)
    dump += "-- cell " + std::to_string(cell) + " --\nMrs Helen Adams\n14 Orchard Road\n";
  EXPECT_EQ(text.out, dump);
  EXPECT_EQ(text.err, "");
}

// The drawings carry faint label outlines unless --no-outlines asks for none, as the port
// does for the printer: the job's own labels in a PNG and a PDF, and a sheet's cells in the
// PDF the port sends, whose borders are then white.
TEST_F(Program, OutlinesAreDrawnUnlessTurnedOff) {
  const std::string job = Job("job.prn", g::kCurrentRecordThreeCopiesTwoAcross);
  const std::string pdf = (dir / "job.pdf").string(), png = (dir / "page").string();
  for (const char* flag : {"", "--outlines", "--no-outlines"}) {
    const bool off = std::string(flag) == "--no-outlines";
    ASSERT_EQ(Run(std::string(flag) + " --paper letter --pdf '" + pdf + "' '" + job + "'").status,
              0);
    const pdf_tools::Raster page = pdf_tools::Rasterise(pdf, 1, 150);
    ASSERT_GT(page.width, 0) << flag;
    EXPECT_LT(page.Darkest(0.75, 1.0 / 12, 1.45, 0.25), 64) << flag;  // "Ann Lee"
    // The first label's left edge.
    const int edge = page.Darkest(0.68, 0.1, 0.71, 0.4);
    if (off)
      EXPECT_EQ(edge, 255) << flag;
    else
      EXPECT_LT(edge, 250) << flag;
    ASSERT_EQ(Run(std::string(flag) + " --paper letter --png '" + png + "' '" + job + "'").status,
              0);
    cairo_surface_t* image = cairo_image_surface_create_from_png((png + "-1.png").c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    int least = 255;
    for (int y = 15; y < 60; ++y)
      for (int x = 102; x < 107; ++x) least = std::min<int>(least, data[y * stride + x * 4 + 1]);
    cairo_surface_destroy(image);
    if (off)
      EXPECT_EQ(least, 255) << flag;
    else
      EXPECT_LT(least, 250) << flag;
  }

  preview::Sheet sheet;
  std::string error;
  if (!preview::FindSheet("Avery L7160", sheet, error)) GTEST_SKIP() << error;
  for (const char* flag : {"", "--no-outlines"}) {
    ASSERT_EQ(
        Run(std::string(flag) + " --sheet 'Avery L7160' --pdf - '" + job + "'", "/dev/null", pdf)
            .status,
        0);
    const pdf_tools::Raster page = pdf_tools::Rasterise(pdf, 1, 100);
    ASSERT_GT(page.width, 0) << flag;
    for (const preview::LabelCell& cell : sheet.cells) {
      const double middle = cell.y + sheet.height / 2;
      const int left = page.Darkest(cell.x - 0.005, middle - 0.05, cell.x + 0.015, middle + 0.05);
      const int top = page.Darkest(cell.x + 0.5, cell.y - 0.005, cell.x + 1, cell.y + 0.015);
      if (*flag)
        EXPECT_EQ(std::min(left, top), 255) << flag;
      else
        EXPECT_LT(std::max(left, top), 250) << flag;
    }
  }
}

}  // namespace
