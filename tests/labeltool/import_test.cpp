// qvt-labels import run as a process on a PC of the test's own: the label files it writes from
// CSV and vCard files, read back through export and list, and what it leaves on a disk that
// refuses them, is full, or sees the program killed at any of its steps.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace {

using namespace labeltooltest;

const std::string kExchangeFixtures = TEST_SOURCE_DIR "/exchange/";

class LabelsImport : public LabelsProgram {
 protected:
  // Writes the source into the host folder work and imports it as name.
  Result Import(const std::string& source, const std::vector<std::string>& args,
                const std::string& name = "NEW") {
    Write(root_ / "work/source", source);
    std::vector<std::string> words = {"import"};
    words.insert(words.end(), args.begin(), args.end());
    words.push_back((root_ / "work/source").string());
    words.push_back(name);
    return Run(words);
  }
  // The names in C:\QVT beyond the shipped files.
  std::set<std::string> NewFiles() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / "c/QVT"))
      names.insert(entry.path().filename().string());
    for (const char* shipped : {"QVT.CFG", "QVT44.DIC", "QVT49.DIC", "ADDRESS.LBL", "ADDRESS.IDX"})
      names.erase(shipped);
    return names;
  }
  std::string Exported(const std::string& file) { return Run({"export", file}).out; }
  // The files of the PC's drive C: with their sizes and times of change. The folders' times
  // are left out: the check of a drive that may be written makes and removes a file there.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files = Tree(root_ / "c");
    std::erase_if(files, [](const auto& entry) { return fs::is_directory(entry.first); });
    return files;
  }

  // What the program said, and what drive D: holds after it ran there.
  struct OnSmallDisk {
    Result result;
    std::string left;  // ls -A of the disk
  };
  // Runs the program with args with drive D: on a tmpfs of 64 KiB of its own, in a mount
  // namespace that ends with the command: prepare (a shell command) fills it first. False when
  // no such file system can be had here.
  bool ImportOnSmallDisk(const std::string& prepare, const std::vector<std::string>& args,
                         OnSmallDisk& found) {
    const fs::path disk = root_ / "d";
    fs::create_directories(disk);
    Profile("drive.D = " + disk.string() + "\n");
    const std::string d = "'" + disk.string() + "'";
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs " + d + " || exit 99; cd " + d + " && " + prepare + "; " +
        CommandLine(args) + " 2>'" + (root_ / "err").string() + "'; echo $? >'" +
        (root_ / "rc").string() + "'; ls -A " + d + " >'" + (root_ / "left").string() + "'";
    std::string quoted;
    for (char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const int status = std::system(("unshare -m sh -c '" + quoted + "' </dev/null").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    found.result.err = Read(root_ / "err");
    found.result.exit_code = std::stoi(Read(root_ / "rc"));
    found.left = Read(root_ / "left");
    return true;
  }
};

// Export in every form that import reads, then import: the same keys, marks and lines, for the
// shipped file and for one of the code page's own characters (umlauts, box characters, a
// pound sign), commas, quotes and blanks at the start of a key or a line.
TEST_F(LabelsImport, ExportThenImportGivesTheSameLabels) {
  WriteLabelFile(
      root_ / "c/QVT/MIXED", 7,
      {{"\x8E"
        "RGER",
        true,
        7,
        {"Gr\x94\xE1"
         "e \x84\x94\x81",
         "\xC9\xCD\xBB \xBA \xC8\xCD\xBC", "Smith, \"Jo\"", "  two blanks", "", "", "\x9C 5"}},
       {"SMITH, J", false, 3, {"a,b", "", "c"}},
       {" LEAD", true, 2, {"", "second"}},
       {"Z'S", false, 7, {"'quoted'", "\"", ",", "", "", "", ""}}});
  int n = 0;
  for (const char* file : {"ADDRESS", "MIXED"}) {
    for (const char* form : {"--csv", "--vcard"}) {
      const std::string shown = std::string(file) + " " + form;
      const std::string name = "COPY" + std::to_string(++n);
      const Result exported = Run({"export", form, file});
      ASSERT_EQ(exported.exit_code, 0) << shown << ": " << exported.err;
      Result imported = Import(exported.out, {}, name);
      EXPECT_EQ(imported.exit_code, 0) << shown;
      EXPECT_EQ(imported.err, "") << shown << ": nothing said on success";
      EXPECT_EQ(imported.out, "") << shown;
      EXPECT_EQ(Exported(name), Exported(file)) << shown;
    }
  }
  // The marks are the record screen's: the index holds the address negative.
  EXPECT_NE(Read(root_ / "c/QVT/COPY3.IDX")
                .find("\"\x8E"
                      "RGER\",-"),
            std::string::npos);
  EXPECT_NE(Read(root_ / "c/QVT/COPY3.IDX").find("\"SMITH, J\", "), std::string::npos);
}

// Address lists as spreadsheets save them, made by hand to their rules: LibreOffice Calc (comma,
// quotes only where needed, LF) and a German Excel (semicolon, CR LF, byte-order mark, umlauts,
// the ";;;;" of empty rows). Export shows the labels in key order, the made keys too.
TEST_F(LabelsImport, ReadsTheCsvFilesOfSpreadsheets) {
  const std::string libreoffice = Read(kExchangeFixtures + "libreoffice.csv");
  const std::string excel = Read(kExchangeFixtures + "excel_de.csv");
  ASSERT_NE(libreoffice, "");
  ASSERT_NE(excel, "");
  const std::string header = "key,marked,line1,line2,line3,line4,line5,line6,line7\r\n";
  struct Case {
    const char* what;
    const std::string& source;
    std::vector<std::string> args;
    std::string exported, err;
  } cases[] = {
      {"no header: every row a label, every column a line; a key from the last word",
       libreoffice,
       {},
       header + "Brontë,no,Zoë Brontë,\"The \"\"Old\"\" Mill\",,Haworth,Flat 3,Back door,\r\n"
                "John,no,\"Smith, John\",12 High Street,OX1 2JD,Oxford,,,\r\n"
                "Kowalski,no,Jan Kowalski,ul. Dluga 5,80-831,Gdansk,first floor,,\r\n"
                "Name,no,Name,Street,Postcode,City,Note,,\r\n",
       "3 characters written in another form"},
      {"--header, key and lines by name",
       libreoffice,
       {"--header", "--key", "Name", "--lines", "name,Street,CITY"},
       header + "Jan Kowalski,no,Jan Kowalski,ul. Dluga 5,Gdansk,,,,\r\n"
                "\"Smith, John\",no,\"Smith, John\",12 High Street,Oxford,,,,\r\n"
                "Zoë Brontë,no,Zoë Brontë,\"The \"\"Old\"\" Mill\",Haworth,,,,\r\n",
       "2 characters written in another form"},
      {"--header, key and lines by number; a line break in a field gives two lines",
       excel,
       {"--header", "--key", "1", "--lines", "1-4"},
       header + "Jürgen Müller,no,Jürgen Müller,Königstraße 3,70173,Stuttgart,,,\r\n"
                "Meier; Söhne,no,Meier; Söhne,Hinterhaus,Am Bärenplatz 1,50667,Köln,,\r\n"
                "Ödön Weiß,no,Ödön Weiß,Große Gasse 12a,01067,Dresden,,,\r\n",
       ""},
      {"no header: its row is a label; lines by number in the order asked",
       excel,
       {"--lines", "4,1"},
       header + "Dresden,no,Dresden,Ödön Weiß,,,,,\r\n"
                "Köln,no,Köln,Meier; Söhne,,,,,\r\n"
                "Ort,no,Ort,Name,,,,,\r\n"
                "Stuttgart,no,Stuttgart,Jürgen Müller,,,,,\r\n",
       ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "NEW" + std::to_string(++n);
    Result r = Import(c.source, c.args, name);
    EXPECT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, c.err.empty() ? "" : "qvt-labels: " + name + ": " + c.err + "\n") << c.what;
    EXPECT_EQ(Exported(name), c.exported) << c.what;
  }
}

// A vCard file of several people with two addresses each (home and work): a label a person,
// its preferred address, whatever the version of the card.
TEST_F(LabelsImport, ReadsAnAddressBookAsALabelAPerson) {
  const std::string book = Read(kExchangeFixtures + "address_book.vcf");
  ASSERT_NE(book, "");
  Result r = Import(book, {});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Run({"list", "NEW"}).out,
            "  Lee: Dr. Ann Marie Lee / Lee & Partner, Buchhaltung / Lindenallee 4 / Hinterhaus / "
            "10115 Berlin / Germany\n"
            "  Müller: Jürgen Müller / Königstraße 1, Aufgang B / 80331 München\n"
            "  O'Neil: Bob O'Neil / Acme Corp. / Attn: Bob; Sales / 1 Main St, Suite 5 / "
            "Springfield, IL 62701\n");
}

// Characters that code page 437 lacks are written as iconv transliterates them, and counted
// once, at the end.
TEST_F(LabelsImport, CharactersBeyondTheCodePageAreWrittenInAnotherFormAndCounted) {
  struct Case {
    std::string source, listed, err;
  } cases[] = {
      {"Preis 5 €,Søren Łukasz\n", "  EUR: Preis 5 EUR / Soren Lukasz\n",
       "qvt-labels: NEW: 3 characters written in another form\n"},
      {"key,marked,line1\nKjøbmand,yes,Straße\n", "* Kjobmand: Straße\n",
       "qvt-labels: NEW: 1 character written in another form\n"},
      {"Müller ½ ░\n", "  ░: Müller ½ ░\n", ""},
      // Characters, not bytes, count against the line's 60.
      {"Zoë " + std::string(56, 'x') + "," + std::string(61, 'y') + "\n",
       "  " + std::string(56, 'x') + ": Zoë " + std::string(56, 'x') + " / " +
           std::string(60, 'y') + "\n",
       "qvt-labels: NEW: 1 line is longer than the 60 characters of a label line: the rest is kept "
       "in the file, but not shown, printed or exported\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root_ / "c/QVT/NEW.LBL");
    std::filesystem::remove(root_ / "c/QVT/NEW.IDX");
    Result r = Import(c.source, {});
    EXPECT_EQ(r.exit_code, 0) << c.source;
    EXPECT_EQ(r.err, c.err) << c.source;
    EXPECT_EQ(Run({"list", "NEW"}).out, c.listed) << c.source;
  }
}

// Input that is no address list, or that a label cannot hold: one line naming the source and
// where in it, exit code 1, and nothing written on the PC.
TEST_F(LabelsImport, BadInputIsOneLineAndWritesNothing) {
  const std::string source = (root_ / "work/source").string();
  struct Case {
    std::string bytes;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {std::string("a,b\0c\n", 6), {}, "line 1: a NUL byte: this is a binary file, not text"},
      {"a\n" + std::string(1 << 20, 'x') + "\n", {}, "line 2: a line of a megabyte or more"},
      {"a,b\nc,\"d\ne\n", {}, "line 2: a quoted field is not closed"},
      {"M\xFCller,x\n", {}, "line 1: the text is not UTF-8"},
      {"BEGIN:VCARD\nFN:x\n", {}, "line 1: a card without END:VCARD"},
      {"1,2,3,4,5,6,7,8,9,10,11\n",
       {},
       "11 columns for the lines of a label, which holds at most 10 (--lines chooses them)"},
      {"Ann,ok\n.@BOB,Bob\n",
       {},
       "label 2: the line \".@BOB\" begins with .@, which would start another label"},
      {"a,b\n", {"--lines", "0"}, "columns \"0\": columns count from 1"},
      {"Name\nAnn\n",
       {"--header", "--key", "Key"},
       "columns \"Key\": the header row has no column \"Key\""},
      {"\r\n;;;\r\n", {}, "no label in it"},
      {"Name\n", {"--header"}, "no label in it"},
  };
  const auto before = Files();
  for (const Case& c : cases) {
    Result r = Import(c.bytes, c.args);
    EXPECT_EQ(r.exit_code, 1) << c.err;
    EXPECT_EQ(r.err, "qvt-labels: " + source + ": " + c.err + "\n");
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(Files(), before) << c.err;
  }
  fs::create_directories(root_ / "work/folder");
  for (const auto& [file, err] : std::vector<std::pair<std::string, std::string>>{
           {"missing.csv", "No such file or directory"}, {"folder", "Is a directory"}}) {
    Result r = Run({"import", file, "NEW"});
    EXPECT_EQ(r.exit_code, 1) << file;
    EXPECT_EQ(r.err, "qvt-labels: " + file + ": " + err + "\n");
  }
  EXPECT_EQ(Files(), before);
}

// The name of the new file is refused as Create refuses it, before anything is written: one
// line naming it, in the words of the language file, exit code 1.
TEST_F(LabelsImport, ANameTheNewFileCannotTakeIsRefused) {
  struct Case {
    const char* what;
    std::string name, profile;
    std::function<void()> make;
    std::string err;
  } cases[] = {
      {"an existing label file", "ADDRESS", "", [] {}, "A label file of that name exists already"},
      {"an index left behind that is read-only", "NEW", "",
       [this] {
         Write(root_ / "c/QVT/NEW.IDX", "left\r\n");
         fs::permissions(root_ / "c/QVT/NEW.IDX", fs::perms::owner_read);
       },
       "The label file is read-only and cannot be changed"},
      {"a folder where the index goes", "NEW", "",
       [this] { fs::create_directories(root_ / "c/QVT/NEW.IDX"); }, "The file could not be used"},
      {"a drive marked read-only in the profile", "NEW", "drive.C.readonly = yes\n", [] {},
       "The disk is write-protected"},
      {"no DOS name", "TOOLONGNAME", "", [] {}, "That is not a valid file name"},
      {"a folder that is not there", "/nonexistent/NEW", "", [] {},
       "That directory does not exist"},
  };
  for (const Case& c : cases) {
    Profile(c.profile);
    c.make();
    const auto before = Files();
    Result r = Import("Ann Lee,York\n", {}, c.name);
    EXPECT_EQ(r.exit_code, 1) << c.what;
    EXPECT_EQ(r.err, "qvt-labels: " + c.name + ": " + c.err + "\n") << c.what;
    EXPECT_EQ(Files(), before) << c.what;
    fs::remove_all(root_ / "c/QVT/NEW.IDX");
  }
  // An index left behind that may be replaced is: the new file is whole.
  Profile("");
  Write(root_ / "c/QVT/NEW.IDX", "left\r\n");
  Result r = Import("Ann Lee,York\n", {});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Run({"list", "NEW"}).out, "  Lee: Ann Lee / York\n");
}

std::string Rows(int count) {
  std::string rows;
  for (int i = 1; i <= count; ++i) rows += "Person " + std::to_string(1000 + i) + ",Town\n";
  return rows;
}

// More than 300 labels: refused with their count, or with --split written into files of 300
// named with numbers; every name is checked before anything is written.
TEST_F(LabelsImport, MoreThan300LabelsNeedSplitIntoNumberedFiles) {
  const auto before = Files();
  Result refused = Import(Rows(650), {}, "KUNDEN");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err,
            "qvt-labels: KUNDEN: 650 labels; a label file holds at most 300 (--split writes "
            "several)\n");
  EXPECT_EQ(Files(), before);

  // The second name taken: nothing written, the line names it.
  WriteLabelFile(root_ / "c/QVT/KUNDEN2", 3, {{"A", false, 1, {"a"}}});
  const auto with_second = Files();
  Result taken = Import(Rows(650), {"--split"}, "KUNDEN");
  EXPECT_EQ(taken.exit_code, 1);
  EXPECT_EQ(taken.err, "qvt-labels: KUNDEN2: A label file of that name exists already\n");
  EXPECT_EQ(Files(), with_second);

  Result split = Import(Rows(650), {"--split"}, "ADDRESSES.CSV");
  EXPECT_EQ(split.exit_code, 0) << split.err;
  EXPECT_EQ(split.err, "");
  EXPECT_EQ(NewFiles(),
            (std::set<std::string>{"ADDRESS1.IDX", "ADDRESS1.LBL", "ADDRESS2.IDX", "ADDRESS2.LBL",
                                   "ADDRESS3.IDX", "ADDRESS3.LBL", "KUNDEN2.IDX", "KUNDEN2.LBL"}));
  const struct {
    const char* file;
    size_t labels;
    std::string first, last;
  } parts[] = {{"ADDRESS1", 300, "1001", "1300"},
               {"ADDRESS2", 300, "1301", "1600"},
               {"ADDRESS3", 50, "1601", "1650"}};
  for (const auto& part : parts) {
    const std::vector<std::string> listed = Lines(Run({"list", part.file}).out, "\n");
    ASSERT_EQ(listed.size(), part.labels) << part.file;
    EXPECT_EQ(listed.front(), "  " + part.first + ": Person " + part.first + " / Town")
        << part.file;
    EXPECT_EQ(listed.back(), "  " + part.last + ": Person " + part.last + " / Town") << part.file;
  }
}

// A real full disk: the refusal is one line, and neither the label file nor a scratch file is
// left on it. Splitting, the second file finds the disk full: the first goes again.
TEST_F(LabelsImport, AFullDiskLeavesNothingOfTheImport) {
  Write(root_ / "work/few.csv", Rows(100));
  Write(root_ / "work/list.csv", Rows(600));
  const std::string source = (root_ / "work/list.csv").string();
  OnSmallDisk full;
  if (!ImportOnSmallDisk("dd if=/dev/zero of=FILLER bs=4k 2>/dev/null",
                         {"import", (root_ / "work/few.csv").string(), "D:\\NEW"}, full))
    GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(full.result.exit_code, 1);
  EXPECT_EQ(full.result.err, "qvt-labels: D:\\NEW: There is not enough free space on the disk\n");
  EXPECT_EQ(full.left, "FILLER\n");

  // Room for the first file of 300 labels, not for the second.
  OnSmallDisk second;
  ASSERT_TRUE(
      ImportOnSmallDisk("head -c 24576 /dev/zero >SPARE; dd if=/dev/zero of=FILLER bs=4k "
                        "2>/dev/null; rm SPARE",
                        {"import", "--split", source, "D:\\SPLIT"}, second));
  EXPECT_EQ(second.result.exit_code, 1);
  EXPECT_EQ(second.result.err,
            "qvt-labels: D:\\SPLIT2: There is not enough free space on the disk\n");
  EXPECT_EQ(second.left, "FILLER\n");

  // Room for the data file of 300 labels (three pages), not for its index as well.
  Write(root_ / "work/300.csv", Rows(300));
  OnSmallDisk index;
  ASSERT_TRUE(ImportOnSmallDisk(
      "head -c 16384 /dev/zero >SPARE; dd if=/dev/zero of=FILLER bs=4k 2>/dev/null; rm SPARE",
      {"import", (root_ / "work/300.csv").string(), "D:\\NEW"}, index));
  EXPECT_EQ(index.result.exit_code, 1);
  EXPECT_EQ(index.result.err, "qvt-labels: D:\\NEW: There is not enough free space on the disk\n");
  EXPECT_EQ(index.left, "FILLER\n");
}

// The real program killed (SIGKILL, by strace) before each of the calls by which the PC changes
// a disk, in turn: its writes (pwrite), syncs, renames and deletes. There is a whole label file
// of the name or none, and the next import of the name then writes it whole and leaves nothing
// else.
TEST_F(LabelsImport, KilledAtAnyStepLeavesAWholeLabelFileOrNone) {
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here";
  Write(root_ / "work/list.csv", Run({"export", "ADDRESS"}).out);
  const std::string expected = Exported("ADDRESS");
  const std::vector<std::string> import = {"import", (root_ / "work/list.csv").string(), "NEW"};
  const auto remove_new = [this] {
    for (const std::string& name : NewFiles()) fs::remove(root_ / "c/QVT" / name);
  };
  for (const char* step : {"pwrite64", "fsync", "rename", "unlink"}) {
    int kills = 0;
    for (int n = 1; n < 100; ++n) {
      remove_new();
      const std::string tracer = std::string("ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null ") +
                                 "-e trace=" + step + " -e inject=" + step +
                                 ":signal=KILL:when=" + std::to_string(n);
      const int status = std::system((CommandLine(import, tracer) + " >/dev/null 2>&1").c_str());
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 128 + SIGKILL) break;
      ++kills;
      const std::string at = std::string(step) + " " + std::to_string(n);
      if (fs::exists(root_ / "c/QVT/NEW.LBL")) {
        EXPECT_EQ(Exported("NEW"), expected) << "killed before " << at;
        continue;
      }
      Result again = Run(import);
      EXPECT_EQ(again.exit_code, 0) << "after the kill before " << at << ": " << again.err;
      EXPECT_EQ(Exported("NEW"), expected) << "after the kill before " << at;
      // The drive check's probe, made and removed before the import writes, is left by a kill
      // in between.
      std::set<std::string> left = NewFiles();
      left.erase("LIKE-WOW.MAN");
      EXPECT_EQ(left, (std::set<std::string>{"NEW.IDX", "NEW.LBL"}))
          << "after the kill before " << at;
    }
    EXPECT_GT(kills, 0) << "the import makes no " << step;
  }
}

}  // namespace
