// The machine profile: defaults, every key, bad lines named by file and line, long lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/preview_stand_in.h"

namespace {

// Feeds small profile texts to pc::LoadProfileFile and compares the resulting Profile field by
// field, or the text of the ProfileError it throws. The texts pass through WriteProfile, whose
// file name holds only the process id, so a second call in the same process overwrites the first
// file. A test therefore loads one text before it writes the next, and removes the file when done.
// An empty path gives the defaults, with host paths built from the home passed as second argument.
std::string WriteProfile(const std::string& text) {
  auto path = std::filesystem::temp_directory_path() /
              ("qvt-profile-" + std::to_string(::getpid()) + ".ini");
  std::ofstream(path) << text;
  return path.string();
}

// The error a profile of the text stops with, after the file's path; "accepted" when it
// stops with none.
std::string ProfileErrorOf(const std::string& text) {
  const std::string path = WriteProfile(text);
  std::string error = "accepted";
  try {
    pc::LoadProfileFile(path, "/tmp/h");
  } catch (const pc::ProfileError& e) {
    const std::string what = e.what();
    error = what.rfind(path, 0) == 0 ? what.substr(path.size()) : what;
  }
  std::filesystem::remove(path);
  return error;
}

TEST(Profile, MissingFileGivesDefaults) {
  pc::Profile p = pc::LoadProfileFile("", "/tmp/h");
  EXPECT_EQ(p.drives.at('C').host, "/tmp/h/c");
  EXPECT_EQ(p.drives.size(), 1u);
  EXPECT_EQ(p.dos_version, 622);
  EXPECT_EQ(p.dos_cwd, "C:\\QVT");
  EXPECT_EQ(p.lpt[0].target, "spool:/tmp/h/printed");
  EXPECT_EQ(p.lpt[1].target, "none");
  EXPECT_EQ(p.adapter, pc::Adapter::VgaColour);
  EXPECT_TRUE(p.mouse);
}

TEST(Profile, ReadsEveryKindOfKey) {
  std::string path = WriteProfile(
      "drive.A = floppy\n"
      "drive.A.readonly = yes\n"
      "lpt2 = file:/tmp/out.prn\nlpt2.idle = 5\nsound = off\nmouse = OFF\n"
      "lpt1 = spool:jobs\n"
      "[dos]\nversion = 3.3\ncwd = c:\\labels\nhome = C:\\QVT\n"
      "[bios]\nfloppies = 2\nprinters = 1\n"
      "[video]\nadapter = hercules\n"
      "[memory]\nkb = 256\n");
  pc::Profile p = pc::LoadProfileFile(path, "/tmp/h");
  auto dir = std::filesystem::path(path).parent_path();
  EXPECT_EQ(p.drives.at('A').host, (dir / "floppy").string());
  EXPECT_TRUE(p.drives.at('A').readonly);
  EXPECT_EQ(p.dos_version, 330);
  EXPECT_EQ(p.dos_cwd, "C:\\LABELS");
  EXPECT_EQ(p.dos_home, "C:\\QVT\\");
  EXPECT_EQ(p.floppies, 2);
  EXPECT_EQ(p.adapter, pc::Adapter::Hercules);
  EXPECT_EQ(p.memory_kb, 256);
  EXPECT_EQ(p.lpt[1].target, "file:/tmp/out.prn");
  EXPECT_EQ(p.lpt[0].target, "spool:" + (dir / "jobs").string());
  EXPECT_EQ(p.lpt[1].idle_seconds, 5);
  EXPECT_FALSE(p.sound_bell);
  EXPECT_FALSE(p.mouse);
  std::filesystem::remove(path);
}

std::filesystem::path StandInDir() {
  return std::filesystem::temp_directory_path() /
         ("qvt-profile-preview-" + std::to_string(::getpid()));
}

// A drawing port asks the preview program once, at the start, for the paper its sheet or
// paper size give; a port that sends the printer's commands runs no preview at all.
TEST(Profile, AQueueMayGetItsJobsDrawnOnASheetOrPaper) {
  qvttest::PreviewStandIn preview(StandInDir(), "iso_a4_210x297mm");
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> runs;
  } cases[] = {
      {"lpt1.render = PDF\nlpt1 = cups:Labels\nlpt2 = cups:Raw\n", {{"--media"}}},
      {"lpt1 = cups:Labels\nlpt1.render = pdf\nlpt1.sheet = Avery L7160\n",
       {{"--media", "--sheet", "Avery L7160"}}},
      {"[lpt2]\npaper = A4\nrender = pdf\n[lpt1]\nrender = pdf\nsheet = avery l7160\n"
       "\npaper = letter\n[]\nlpt1 = cups:Labels\nlpt2 = cups:Office\n",
       {{"--media", "--sheet", "avery l7160", "--paper", "letter"}, {"--media", "--paper", "A4"}}},
      {"lpt1 = cups:Labels\nlpt2 = spool:jobs\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const size_t before = preview.Runs().size();
    std::string path = WriteProfile(c.text);
    pc::Profile p = pc::LoadProfileFile(path, "/tmp/h");
    std::vector<std::vector<std::string>> runs = preview.Runs();
    runs.erase(runs.begin(), runs.begin() + long(before));
    EXPECT_EQ(runs, c.runs);
    for (const pc::PortConfig& port : p.lpt)
      EXPECT_EQ(port.paper.media, port.render_pdf ? "iso_a4_210x297mm" : "");
    std::filesystem::remove(path);
  }
}

// A sheet or paper the preview does not know, or a preview that cannot be run, stops the
// program with one line: the file, the port's keys and the preview's reason.
TEST(Profile, APaperThePreviewDoesNotKnowIsNamed) {
  qvttest::PreviewStandIn preview(StandInDir());
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"lpt1 = cups:Labels\nlpt1.render = pdf\nlpt1.sheet = Nowhere L1\n",
       ": lpt1.sheet = \"Nowhere L1\": no sheet or paper \"Nowhere L1\""},
      {"lpt2 = cups:Labels\nlpt2.render = pdf\nlpt2.sheet = Avery L7160\nlpt2.paper = Nowhere\n",
       ": lpt2.sheet = \"Avery L7160\", lpt2.paper = \"Nowhere\": no sheet or paper \"Nowhere\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProfileErrorOf(c.text), c.expected) << std::string(c.text).substr(0, 80);
  pc::printer::UsePreviewProgram("/nonexistent/qvtpreview");
  EXPECT_EQ(ProfileErrorOf("lpt1 = cups:Labels\nlpt1.render = pdf\n"),
            ": lpt1.render = pdf: /nonexistent/qvtpreview --media gave no paper name");
}

TEST(Profile, BadLinesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"dos.version = 6.22\ncolour = red\n", ", line 2: unknown key \"colour\""},
      {"memory.kb = lots\n", ", line 1: bad value \"lots\" for memory.kb"},
      {"\n\nvideo.adapter = plasma\n", ", line 3: bad value \"plasma\" for video.adapter"},
      {"lpt1 = printer\n", ", line 1: bad value \"printer\" for lpt1"},
      {"lpt1 = cups:Labels\nlpt1.render = png\n", ", line 2: bad value \"png\" for lpt1.render"},
      // Only a queue takes the drawn pages, wherever the lines stand.
      {"lpt2.render = pdf\nlpt2 = file:/tmp/out.prn\n",
       ": lpt2.render = pdf needs a cups: target for lpt2"},
      {"lpt1.render = pdf\n", ": lpt1.render = pdf needs a cups: target for lpt1"},
      // A sheet or a paper is for the drawing.
      {"lpt1 = cups:Labels\nlpt1.sheet = Avery L7160\n",
       ": lpt1.sheet needs lpt1.render = pdf and a cups: target"},
      {"lpt2 = file:/tmp/out.prn\n[lpt2]\npaper = a4\n",
       ": lpt2.paper needs lpt2.render = pdf and a cups: target"},
      {"lpt1 = file:/tmp/out.prn\nlpt1.render = pdf\nlpt1.paper = a4\n",
       ": lpt1.render = pdf needs a cups: target for lpt1"},
      {"lpt1.sheet =\n", ", line 1: bad value \"\" for lpt1.sheet"},
      {"drive.C.speed = 9\n", ", line 1: unknown key \"drive.c.speed\""},
      {"dos.cwd = 1:\\QVT\n", ", line 1: bad value \"1:\\QVT\" for dos.cwd"},
      {"[dos]\nhome = QVT\n", ", line 2: bad value \"QVT\" for dos.home"},
      {"just words\n", ", line 1: not a \"key = value\" line"},
      {"mouse = no\n", ", line 1: bad value \"no\" for mouse"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProfileErrorOf(c.text), c.expected) << std::string(c.text).substr(0, 80);
}

// What an error line quotes is cut after sixty characters, never inside a character.
TEST(Profile, AnErrorQuotesAtMostSixtyCharacters) {
  const std::string sixty(60, 'k'), long_key(300000, 'k'), long_value(300000, 'v');
  struct Case {
    std::string text, expected;
  } cases[] = {
      {sixty + " = 1\n", ", line 1: unknown key \"" + sixty + "\""},
      {long_key + " = 1\n", ", line 1: unknown key \"" + sixty + "...\""},
      {"sound = " + long_value + "\n",
       ", line 1: bad value \"" + std::string(60, 'v') + "...\" for sound"},
      // The 60th and 61st bytes are one character: it goes whole.
      {"sound = " + std::string(59, 'v') + "\u00e9\u00e9\n",
       ", line 1: bad value \"" + std::string(59, 'v') + "...\" for sound"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProfileErrorOf(c.text), c.expected) << std::string(c.text).substr(0, 80);
}

// Host paths may be longer than a line buffer of a few hundred bytes, and far longer than
// PATH_MAX when they name a path below one.
TEST(Profile, LongLinesAreReadWhole) {
  for (size_t length : {215, 5000, 70000}) {
    SCOPED_TRACE(length);
    std::string dir = "/" + std::string(length - 1, 'd');
    std::string path =
        WriteProfile("drive.C = " + dir + "\nlpt2 = file:" + dir + "/out.prn\n[lpt2]\nidle = 3\n");
    pc::Profile p = pc::LoadProfileFile(path, "/tmp/h");
    EXPECT_EQ(p.drives.at('C').host, dir);
    EXPECT_EQ(p.lpt[1].target, "file:" + dir + "/out.prn");
    EXPECT_EQ(p.lpt[1].idle_seconds, 3);
    // A bad line after a long one is still named by its own number.
    std::filesystem::remove(path);
    EXPECT_EQ(ProfileErrorOf("drive.C = " + dir + "\nsound = loud\n"),
              ", line 2: bad value \"loud\" for sound");
  }
}

TEST(Profile, EquipmentWord) {
  pc::Profile p = pc::LoadProfileFile("", "/tmp/h");
  p.floppies = 2;
  p.printers = 3;
  p.serial = 2;
  uint16_t w = pc::EquipmentWord(p);
  // Bits 6 and 7 hold the floppy count less one, so 2 is stored as 1. The printer count in bits 14
  // and 15 and the serial count in bits 9 to 11 are stored unchanged.
  EXPECT_EQ((w >> 6 & 3) + 1, 2);
  EXPECT_EQ(w >> 14 & 3, 3);
  EXPECT_EQ(w >> 9 & 7, 2);
}

}  // namespace
