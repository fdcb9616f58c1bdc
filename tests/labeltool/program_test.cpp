// qvt-labels run as a process on a PC of the test's own, with the shipped files in C:\QVT: what
// it writes on standard output and standard error, its exit code, and what it leaves alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

using namespace labeltooltest;

// The shipped file, hand-checked against its source data/ADDRESS.labels.txt: 35 labels of 7
// lines in key order (MÜLLER after MORGAN: Ü is 154 in the code page), marks, commas in a
// key and in a line.
TEST_F(LabelsProgram, ExportsTheShippedFileInEveryForm) {
  // Each case gives a command line, the line end of its form and three kinds of expected lines.
  // The CSV and vCard forms end their lines in CR LF, JSON and list in LF alone, so the case has
  // to name the end by which the output is cut up.
  struct Case {
    std::vector<std::string> args;
    std::string line_end;
    // For the 35 labels CSV has 36 lines, one of them the heading; vCard has 35 * 7 = 245, from
    // BEGIN to END with five lines between; JSON has 37, a bracket before and after the records;
    // list has 35.
    size_t lines;                       // physical lines of the whole text
    // These are compared by position. The eighth entry of the vCard case is the BEGIN of the
    // second card, which pins the length of the first card to seven lines.
    std::vector<std::string> first;     // its first lines
    std::vector<std::string> anywhere;  // lines it holds further on
  } cases[] = {
      {{"export", "ADDRESS"},
       "\r\n",
       36,
       {"key,marked,line1,line2,line3,line4,line5,line6,line7",
        "ADAMS,no,Mrs Helen Adams,14 Orchard Road,Little Haddon,Norfolk NR12 4JT,,,",
        "BAKER,yes,Mr Thomas Baker,Baker & Sons Ltd,2 Mill Lane,Chester CH1 2AB,,,"},
       {"FISHER,yes,Mr Paul Fisher,Fisher Printing,\"Unit 4, Riverside\",Leeds LS10 1QR,,,",
        "\"SMITH, J\",no,Mr John Smith,44 Victoria Avenue,Harrogate HG1 5QY,,,,",
        "MÜLLER,yes,Frau Erika Müller,Schillerstraße 4,10625 Berlin,Germany,,,",
        "YOUNG,no,Miss Emily Young,2 Lighthouse Lane,St Ives TR26 1PN,,,,"}},
      {{"export", "--vcard", "ADDRESS"},
       "\r\n",
       35 * 7,
       {"BEGIN:VCARD", "VERSION:4.0", "FN:Mrs Helen Adams",
        "ADR:;;14 Orchard Road\\nLittle Haddon\\nNorfolk NR12 4JT;;;;", "X-QVT-KEY:ADAMS",
        "X-QVT-MARKED:no", "END:VCARD", "BEGIN:VCARD"},
       {"ADR:;;Fisher Printing\\nUnit 4\\, Riverside\\nLeeds LS10 1QR;;;;", "X-QVT-KEY:SMITH\\, J",
        "FN:Frau Erika Müller", "X-QVT-KEY:MÜLLER", "X-QVT-MARKED:yes"}},
      {{"export", "--json", "ADDRESS"},
       "\n",
       37,
       {"[",
        "{\"key\": \"ADAMS\", \"marked\": false, \"lines\": [\"Mrs Helen Adams\", \"14 Orchard "
        "Road\", \"Little Haddon\", \"Norfolk NR12 4JT\", \"\", \"\", \"\"]},"},
       {"{\"key\": \"SMITH, J\", \"marked\": false, \"lines\": [\"Mr John Smith\", \"44 Victoria "
        "Avenue\", \"Harrogate HG1 5QY\", \"\", \"\", \"\", \"\"]},",
        "{\"key\": \"YOUNG\", \"marked\": false, \"lines\": [\"Miss Emily Young\", \"2 Lighthouse "
        "Lane\", \"St Ives TR26 1PN\", \"\", \"\", \"\", \"\"]}",
        "]"}},
      {{"list", "ADDRESS"},
       "\n",
       35,
       {"  ADAMS: Mrs Helen Adams / 14 Orchard Road / Little Haddon / Norfolk NR12 4JT",
        "* BAKER: Mr Thomas Baker / Baker & Sons Ltd / 2 Mill Lane / Chester CH1 2AB"},
       {"* MÜLLER: Frau Erika Müller / Schillerstraße 4 / 10625 Berlin / Germany",
        "  SMITH, J: Mr John Smith / 44 Victoria Avenue / Harrogate HG1 5QY"}},
  };
  for (const Case& c : cases) {
    const std::string shown = c.args[0] + " " + c.args[1];
    // ADDRESS has no folder, so it is looked up in the current DOS directory C:\QVT, although the
    // process itself starts in the host folder work.
    Result r = Run(c.args);
    EXPECT_EQ(r.exit_code, 0) << shown;
    EXPECT_EQ(r.err, "") << shown;
    // Lines() gives the same list whether or not the last line is ended, so a missing end at the
    // close of the text would show up only here.
    ASSERT_TRUE(r.out.ends_with(c.line_end)) << shown;
    std::vector<std::string> lines = Lines(r.out, c.line_end);
    // A wrong count does not stop the test, which is why the loop over the first lines also checks
    // i against lines.size().
    EXPECT_EQ(lines.size(), c.lines) << shown;
    // No line end of the other kind hides inside a line.
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    for (size_t i = 0; i < c.first.size() && i < lines.size(); ++i)
      EXPECT_EQ(lines[i], c.first[i]) << shown;
    // These may stand at any place, but each must match a whole line. YOUNG is the last record, so
    // its JSON line is expected without the comma that follows the others.
    for (const std::string& line : c.anywhere)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << shown << ": " << line;
  }
  // CSV is the form export takes when no option names one.
  EXPECT_EQ(Run({"export", "--csv", "ADDRESS"}).out, Run({"export", "ADDRESS"}).out);
}

// The literal is broken after \xE1 because a hex escape takes in every hex digit that follows: the
// e of "Größe" would otherwise become part of the number.
TEST_F(LabelsProgram, CodePageCharactersComeOutAsUtf8) {
  // "Größe äöü ÄÖÜ ß", a box, and control codes, as the PC's code page holds them.
  WriteLabelFile(root_ / "c/QVT/UMLAUT", 3,
                 {{"\x8E"
                   "RGER",
                   true,
                   3,
                   {"Gr\x94\xE1"
                    "e \x84\x94\x81 \x8E\x99\x9A \xE1",
                    "\xC9\xCD\xBB \xBA \xC8\xCD\xBC", "\x9C 5 \xF8\x01\x1B"}}});
  Result csv = Run({"export", "UMLAUT"});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  // The box signs and accented letters become UTF-8, but the bytes 01 and 1B pass through as they
  // are, since CSV has no escape for control codes.
  EXPECT_EQ(csv.out,
            "key,marked,line1,line2,line3\r\n"
            "ÄRGER,yes,Größe äöü ÄÖÜ ß,╔═╗ ║ ╚═╝,£ 5 °\x01\x1B\r\n");
  Result json = Run({"export", "--json", "UMLAUT"});
  EXPECT_EQ(json.out,
            "[\n{\"key\": \"ÄRGER\", \"marked\": true, \"lines\": [\"Größe äöü ÄÖÜ ß\", "
            "\"╔═╗ ║ ╚═╝\", \"£ 5 °\\u0001\\u001B\"]}\n]\n");
}

// The number of line columns comes from the longest record of the file, not from the format or
// from a header. Here B sets it to 6 with its text in the sixth line.
TEST_F(LabelsProgram, KeepsEveryLineOfARecordLongerThanTheFormat) {
  // A file of 3 lines a label: one record's header says 5; another's says 2 but it holds 6
  // lines of text (the record runs to the next header); blanks at the end of a line go.
  WriteLabelFile(root_ / "c/QVT/LONG", 3,
                 {{"A", false, 5, {"one", "two", "three", "four", "five  "}},
                  {"B", false, 2, {"b1", "", "", "", "", "b6"}},
                  {"C", true, 3, {"c1   ", "", ""}}});
  Result r = Run({"export", "LONG"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The format says 3 and the largest header 5, yet there are six columns. A with five lines and C
  // with three are filled up with empty fields, so each row has the same eight fields.
  EXPECT_EQ(r.out,
            "key,marked,line1,line2,line3,line4,line5,line6\r\n"
            "A,no,one,two,three,four,five,\r\n"
            "B,no,b1,,,,,b6\r\n"
            "C,yes,c1,,,,,\r\n");
}

// One file is reached by DOS paths, by host paths and by names relative to the folder work. Each
// way must give the same bytes as the plain DOS path does.
TEST_F(LabelsProgram, FindsAFileByItsPathOnThisMachine) {
  const std::string expected = Run({"export", "C:\\QVT\\ADDRESS"}).out;
  // Without this, a program that printed nothing at all would pass every comparison below.
  ASSERT_NE(expected, "");
  // The copies are named address.LBL and address.IDX, while the cases ask for address.lbl or
  // address, so the lookup must not depend on the case of the extension.
  for (const char* folder : {"outside", "My Labels"}) {
    fs::create_directories(root_ / folder);
    for (const char* ext : {".LBL", ".IDX"})
      fs::copy_file(root_ / "c/QVT" / ("ADDRESS" + std::string(ext)),
                    root_ / folder / ("address" + std::string(ext)));
  }
  // The host's name for this copy is in UTF-8, while DOS names are held in the code page, so
  // finding it takes a conversion between the two.
  for (const char* ext : {".LBL", ".IDX"})
    fs::copy_file(root_ / "c/QVT" / ("ADDRESS" + std::string(ext)),
                  root_ / "c/QVT" / ("GRÜN" + std::string(ext)));
  const std::string c = (root_ / "c").string();
  struct Case {
    std::string file;
  } cases[] = {
      {c + "/QVT/ADDRESS.LBL"},  // inside drive C
      {c + "/QVT/address"},
      {"../c/QVT/ADDRESS"},
      {c + "/QVT/../QVT/ADDRESS.LBL"},
      {(root_ / "outside/address.lbl").string()},  // outside every drive: a letter mapped
      {"../outside/address"},
      {(root_ / "My Labels/address.lbl").string()},  // a folder without a DOS name
      {"GRÜN"},  // a DOS name typed in UTF-8, and the host's name of the file
      {"c:\\qvt\\grÜn.lbl"},
      {c + "/QVT/GRÜN.LBL"},
  };
  for (const Case& k : cases) {
    // CommandLine puts each argument in single quotes, so the space in "My Labels" and the
    // backslashes of a DOS path get past the shell unchanged.
    Result r = Run({"export", k.file});
    EXPECT_EQ(r.exit_code, 0) << k.file << ": " << r.err;
    EXPECT_EQ(r.out, expected) << k.file;
  }
}

// Each damaged file is made by writing a good pair and then replacing one half, so that only the
// fault under test can cause the message.
TEST_F(LabelsProgram, AFileThatCannotBeReadGetsOneLine) {
  WriteLabelFile(root_ / "c/QVT/DAMAGED", 3, {{"A", false, 3, {"a", "", ""}}});
  Write(root_ / "c/QVT/DAMAGED.IDX", "not an index\r\n");
  WriteLabelFile(root_ / "c/QVT/ASTRAY", 3, {{"A", false, 3, {"a", "", ""}}});
  // The record's text starts at byte 50, counted from 1: 34 bytes of file header with its CR LF,
  // then 15 of record header with its own. 51 is therefore one byte off.
  Write(root_ / "c/QVT/ASTRAY.IDX", ".LAB114001000000000000\r\n\"A\", 51 \r\n");
  WriteLabelFile(root_ / "c/QVT/EMPTYIDX", 3, {{"A", false, 3, {"a", "", ""}}});
  Write(root_ / "c/QVT/EMPTYIDX.IDX", ".LAB114000000000000000\r\n");
  Write(root_ / "c/QVT/TEXT.LBL", "just some text\r\n");
  // 50 is an address that would fit a real one-record file, so the index gives no cause for
  // complaint and the message has to come from the data file.
  Write(root_ / "c/QVT/TEXT.IDX", ".LAB114001000000000000\r\n\"A\", 50 \r\n");
  Write(root_ / "c/QVT/NOINDEX.LBL", Read(root_ / "c/QVT/ADDRESS.LBL"));
  // Here the space is in the file name itself, which is refused, while a space in the folder name
  // above it is accepted by the test before this one.
  Write(root_ / "outside/My Addresses.lbl", Read(root_ / "c/QVT/ADDRESS.LBL"));
  std::string lf_only = Read(root_ / "c/QVT/ADDRESS.LBL");
  // Each CR taken out moves the rest of the file down by one byte, so the addresses of the
  // unchanged index no longer fit. The line ends must still be named as the cause, not a damaged
  // index.
  std::erase(lf_only, '\r');
  Write(root_ / "c/QVT/LFONLY.LBL", lf_only);
  Write(root_ / "c/QVT/LFONLY.IDX", Read(root_ / "c/QVT/ADDRESS.IDX"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"export", "NOPE"}, "NOPE: No label file of that name was found"},
      {{"list", "C:\\NOWHERE\\ADDRESS"}, "C:\\NOWHERE\\ADDRESS: That directory does not exist"},
      {{"export", "NOINDEX"}, "NOINDEX: No label file of that name was found"},
      {{"export", "--json", "DAMAGED"}, "DAMAGED: The index file of this label file is damaged"},
      // An index whose address is no record's, and one that holds none.
      {{"export", "ASTRAY"}, "ASTRAY: The index file of this label file is damaged"},
      {{"list", "EMPTYIDX"}, "EMPTYIDX: The index file of this label file is damaged"},
      // A whole index, its data file's line ends changed by an editor.
      {{"export", "LFONLY"},
       "LFONLY: the data file has lost the CR of its CR LF line ends (a Linux editor?); QVT's "
       "record screen offers to write them back"},
      {{"export", "TEXT"}, "TEXT: That file is not a label file"},
      {{"export", "ADD*"}, "ADD*: Wildcards (* ?) are not allowed here"},
      {{"export", "Q:\\ADDRESS"}, "Q:\\ADDRESS: The drive is not ready or does not exist"},
      {{"export", "/nonexistent/ADDRESS"}, "/nonexistent/ADDRESS: That directory does not exist"},
      {{"export", (root_ / "outside/My Addresses.lbl").string()},
       (root_ / "outside/My Addresses.lbl").string() + ": That is not a valid file name"},
  };
  for (const Case& c : cases) {
    // The file is the last argument in every case, after any option.
    const std::string& file = c.args.back();
    Result r = Run(c.args);
    // 1 stands for a file that cannot be used; a command line that is wrong in itself ends with 2.
    EXPECT_EQ(r.exit_code, 1) << file;
    EXPECT_EQ(r.err, "qvt-labels: " + c.err + "\n") << file;
    // Nothing may be written before the file has been read, not even the opening bracket of the
    // JSON form.
    EXPECT_EQ(r.out, "") << file;
  }
}

// The language of the settings in QVT.CFG is the language of the lines.
TEST_F(LabelsProgram, SaysItInTheLanguageOfTheSettings) {
  const fs::path config = root_ / "c/QVT/QVT.CFG";
  std::string text = Read(config);
  const size_t eng = text.find("201ENG\"");
  // If the text were not found, eng + 3 would wrap round to 2 and the replacement would overwrite
  // the start of the settings.
  ASSERT_NE(eng, std::string::npos);
  // GER is as long as ENG, so everything after it in the file keeps its place.
  Write(config, text.replace(eng + 3, 3, "GER"));
  Result r = Run({"list", "NOPE"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "qvt-labels: NOPE: Keine Etikettendatei dieses Namens gefunden\n");
}

// The lock of a program that may change the file, held by a real second process.
TEST_F(LabelsProgram, AFileAnotherProgramHoldsIsBusy) {
  // The pipe tells the parent when the lock is held. Without it the program could run before the
  // child has locked the file, and the result would depend on timing.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // The file is opened after the fork, so the child alone holds this descriptor and the lock
    // goes when the child ends. Reading rights are enough for flock to lock it exclusively.
    const int fd = ::open((root_ / "c/QVT/ADDRESS.LBL").c_str(), O_RDONLY);
    const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char ok = 0;
  // The parent has closed its own writing end by now, so a child that dies early makes the read
  // return 0 instead of waiting for ever.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(ok, 'y');
  Result busy = Run({"export", "ADDRESS"});
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(busy.exit_code, 1);
  EXPECT_EQ(busy.err, "qvt-labels: ADDRESS: Another program is changing this file\n");
  EXPECT_EQ(busy.out, "");
  // Let go of, the file reads.
  Result free = Run({"export", "ADDRESS"});
  // The holder has been killed and waited for, so its descriptor is closed and its lock gone
  // before this second run starts.
  EXPECT_EQ(free.exit_code, 0) << free.err;
  EXPECT_NE(free.out, "");
}

TEST_F(LabelsProgram, AWriteProtectedDriveIsReadAndNothingIsWritten) {
  // Taken while the drive can still be written, as the measure for the protected runs.
  const std::string expected = Run({"export", "ADDRESS"}).out;
  struct Case {
    const char* how;
    std::string profile;
    bool no_write_permission;
  } cases[] = {
      {"readonly in the profile", "drive.C.readonly = yes\n", false},
      {"folder without write permission", "", true},
  };
  for (const Case& c : cases) {
    // Profile writes machine.ini anew each time, so the readonly line of the first case is gone in
    // the second, which tests the folder's permission alone.
    Profile(c.profile);
    if (c.no_write_permission)
      fs::permissions(root_ / "c", fs::perms::owner_read | fs::perms::owner_exec);
    // Taken after the permissions are changed. A file added, removed, resized or rewritten under c
    // would alter the tree; the files out and err lie beside c and do not count.
    const auto before = Tree(root_ / "c");
    for (const char* form : {"--csv", "--vcard", "--json"}) {
      Result r = Run({"export", form, "ADDRESS"});
      EXPECT_EQ(r.exit_code, 0) << c.how << " " << form << ": " << r.err;
    }
    Result r = Run({"export", "ADDRESS"});
    EXPECT_EQ(r.out, expected) << c.how;
    EXPECT_EQ(Tree(root_ / "c"), before) << c.how;
    // Given back before the next case, which needs the folder as it was. TearDown does the same
    // for a test that ends early.
    fs::permissions(root_ / "c", fs::perms::owner_all);
  }
}

TEST_F(LabelsProgram, StandardOutputThatCannotTakeTheTextIsAnError) {
  for (const char* command : {"export", "list"}) {
    // Linux answers every write to /dev/full with "no space left". Run does not read the output
    // back when it is sent elsewhere, so only the exit code and the error line are checked.
    Result r = Run({command, "ADDRESS"}, "/dev/full");
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_EQ(r.err, "qvt-labels: standard output: No space left on device\n") << command;
  }
}

TEST_F(LabelsProgram, APcWithoutItsFilesCannotStart) {
  struct Case {
    const char* missing;
    std::string err;
  } cases[] = {
      {"c/QVT/QVT.CFG", "qvt-labels: Can't find: C:\\QVT\\QVT.CFG\n"},
      {"c/QVT/QVT44.DIC", "qvt-labels: Can't find: C:\\QVT\\QVT44.DIC\n"},
      // Drive C without its disk: nobody is there to put one in.
      {"c", "qvt-labels: The drive is not ready or does not exist\n"},
  };
  for (const Case& c : cases) {
    const fs::path file = root_ / c.missing;
    // The file, or the whole folder of drive C, is moved aside within root_. For the folder,
    // machine.ini goes on naming a path that no longer exists.
    fs::rename(file, root_ / "kept");
    Result r = Run({"export", "ADDRESS"});
    // Put back before the checks, so that each case lacks just one thing and whatever the outcome
    // the next one starts complete.
    fs::rename(root_ / "kept", file);
    EXPECT_EQ(r.exit_code, 1) << c.missing;
    EXPECT_EQ(r.err, c.err) << c.missing;
    EXPECT_EQ(r.out, "") << c.missing;
  }
}

// These are found from the arguments alone: A.CSV does not exist here, yet the import cases
// complain of the missing argument or unknown option, not of the file.
TEST_F(LabelsProgram, ACommandLineWithoutACommandAndItsFileIsAUsageError) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{}, "no command given (try --help)"},
      {{"ADDRESS"}, "unknown command ADDRESS (try --help)"},
      {{"frobnicate", "ADDRESS"}, "unknown command frobnicate (try --help)"},
      {{"import", "A.CSV"}, "import needs SOURCE and NAME (try --help)"},
      {{"import", "A.CSV", "NEW", "--lines"}, "--lines needs COLUMNS (try --help)"},
      {{"import", "--csv", "A.CSV", "NEW"}, "unknown option --csv (try --help)"},
      {{"export"}, "usage: qvt-labels export [--csv | --vcard | --json] FILE (try --help)"},
      {{"export", "A", "B"},
       "usage: qvt-labels export [--csv | --vcard | --json] FILE (try --help)"},
      {{"export", "--csv", "--json", "ADDRESS"},
       "usage: qvt-labels export [--csv | --vcard | --json] FILE (try --help)"},
      {{"list"}, "usage: qvt-labels list FILE (try --help)"},
      {{"list", "--csv", "ADDRESS"}, "unknown option --csv (try --help)"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets keep the arguments apart in a failure message; the case without arguments shows
    // as an empty text.
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    Result r = Run(c.args);
    EXPECT_EQ(r.exit_code, 2) << shown;
    EXPECT_EQ(r.err, "qvt-labels: " + c.err + "\n") << shown;
    EXPECT_EQ(r.out, "") << shown;
  }
  // The same option twice is no choice between two.
  EXPECT_EQ(Run({"export", "--json", "--json", "ADDRESS"}).exit_code, 0);
}

// --help after a command is the usage text, as --help alone is; it runs nothing.
TEST_F(LabelsProgram, HelpAfterACommandIsTheUsageText) {
  // The text of --help alone is the measure for the commands below, so the test stops if this run
  // fails.
  const Result help = Run({"--help"});
  ASSERT_EQ(help.exit_code, 0);
  for (const char* command : {"export", "import", "list", "print"}) {
    // export and list without a file are usage errors with code 2, so code 0 here shows that
    // --help is taken before the arguments are counted.
    Result r = Run({command, "--help"});
    EXPECT_EQ(r.exit_code, 0) << command;
    EXPECT_EQ(r.out, help.out) << command;
    EXPECT_EQ(r.err, "") << command;
  }
}

}  // namespace
