// Importing a text file as a label file, run on the shipped configuration and English language
// file with a key script and the program's own error handler; the files checked byte for byte,
// the failures on real refusing disks.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crash_harness.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "qvt/app/startup.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/importwriter.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "records_fixture.h"
#include "screen_reader.h"

namespace {

namespace fs = std::filesystem;
namespace keys = pc::keys;
using qvttest::ScreenText;

const std::string kFileHeader = ".LAB1143607020202010011210201ENG";  // the shipped format

// What the import should write for one label: its key, the line count and width as its
// record header holds them, and its lines.
struct Label {
  std::string key, counts;
  std::vector<std::string> lines;
};
struct LabelFile {
  std::string data, index;
};
// The data file and index of the labels, in the order of the text file; the first index of an
// imported file has no blank after an address.
LabelFile Expected(const std::vector<Label>& labels) {
  LabelFile f{kFileHeader + "\r\n", ""};
  for (const Label& l : labels) {
    f.data += ".@A" + l.counts + "000000\r\n";
    f.index += "\"" + l.key + "\", " + std::to_string(f.data.size() + 1) + "\r\n";
    for (const std::string& line : l.lines) f.data += line + "\r\n";
  }
  char head[32];
  std::snprintf(head, sizeof head, ".LAB114%03zu000000000000\r\n", labels.size());
  f.index.insert(0, head);
  return f;
}

// A child process runs body and hands back what it found wrong (empty: nothing); nullopt when
// body could not be run there (the setting it needs cannot be had).
std::optional<std::string> InChild(const std::function<std::optional<std::string>()>& body) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    std::optional<std::string> found = body();
    std::string report = found ? "ran:" + *found : "skipped";
    ssize_t written = write(pipe_fds[1], report.data(), report.size());
    _exit(written == ssize_t(report.size()) ? 0 : 1);
  }
  close(pipe_fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, size_t(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child ended with " + std::to_string(status);
  if (report == "skipped") return std::nullopt;
  return report.substr(4);
}

// Mounts a tmpfs of 64 KB on dir in a mount namespace of this process's own (in a user
// namespace of its own too when not root); false when neither can be had.
bool MountSmallDisk(const fs::path& dir) {
  if (geteuid() != 0) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  } else if (unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  fs::create_directories(dir);
  return mount("none", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
}

// Fills the file system of dir to the last byte.
void Fill(const fs::path& dir) {
  std::FILE* f = std::fopen((dir / "FILLER").c_str(), "wb");
  if (!f) return;
  std::setvbuf(f, nullptr, _IONBF, 0);
  const std::string block(512, 'f');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  while (std::fputc('f', f) != EOF) {
  }
  std::fclose(f);
}

// The label program after its start, with every key of the script recorded with the message
// standing on the message line when it came.
class Import : public qvttest::OwnDriveTest {
 protected:
  void SetUp() override {
    OwnDriveTest::SetUp();
    script = &pc::UseHeadless();
    WriteFile("QVT/QVT.CFG", qvttest::ReadShipped("QVT.CFG"));
    WriteFile("QVT/QVT44.DIC", qvttest::ReadShipped("QVT44.DIC"));
    ASSERT_FALSE(ReadFile("QVT/QVT44.DIC").empty()) << "the shipped files are built into data/";
    on_key = nullptr;
    messages.clear();
    // Before start-up, whose key traps chain to it.
    pc::kbd::SetKeyHook([this](const pc::kbd::KeyEvent& key) {
      messages.push_back(Message());
      if (on_key) on_key(key);
      return false;
    });
    qvt::StartUp();  // installs the program's error handler
  }
  void TearDown() override {
    pc::kbd::SetKeyHook({});
    OwnDriveTest::TearDown();
  }

  // The dialogue on the script: the text file, the new label file and the answer, each taken
  // once the program has taken the keys before.
  void Answer(const std::string& text_file, const std::string& label_file, const char* yes = "Y") {
    script->Type(text_file + "\r").Pause(1).Type(label_file + "\r").Pause(1).Type(yes).Type("\r");
  }
  // Runs the import as the main menu does, showing its message at the end: false when it did
  // not come back (the script ran out while it waited, or the program ended).
  static bool Run() {
    try {
      qvt::ImportTextFile();
      qvt::DISPMSG();
      return true;
    } catch (const pc::ScriptExhausted&) {
    } catch (const pc::ProgramExit&) {
    }
    return false;
  }
  // Imports C:\QVT\LIST.TXT holding text as C:\QVT\NEW.
  bool ImportText(const std::string& text) {
    WriteFile("QVT/LIST.TXT", text);
    Answer("LIST.TXT", "NEW");
    return Run();
  }

  static std::string Message() { return ScreenText(3, 30, 50); }
  static std::string MessageText(int n) {
    std::string text = qvt::MsgText[size_t(n)];
    text.resize(50, ' ');
    return text;
  }
  // Which of the new label file's files and the scratch files stand in a host directory.
  static std::vector<std::string> Present(const fs::path& dir) {
    std::vector<std::string> found;
    for (const char* name : {"NEW.LBL", "NEW.IDX", "$-KURO-$.$$$", "$-KURO-$.$IX"})
      if (fs::exists(dir / name)) found.push_back(name);
    return found;
  }
  // Runs body in a child process with drive D: on a real file system of 64 KB of its own, and
  // hands back what body found wrong; nullopt when no such file system can be had here.
  std::optional<std::string> OnSmallDisk(const std::function<std::string(const fs::path&)>& body) {
    const fs::path dir = drive_c.string() + "-d";
    std::optional<std::string> found = InChild([&]() -> std::optional<std::string> {
      if (!MountSmallDisk(dir)) return std::nullopt;
      pc::Machine().drives['D'] = {dir.string(), false};
      pc::dos::Reset();
      pc::dos::ChangeDir("C:\\QVT");
      return body(dir);
    });
    fs::remove_all(dir);  // the mount point: its file system went with the child
    return found;
  }
  // The records of a label file through its index, read whole: key, then its lines.
  static std::vector<std::string> Records(const std::string& filespec) {
    std::string name = filespec;
    std::vector<std::string> out;
    if (qvt::CheckLabelFile(name, qvt::kOpenLabelFile) != 0 || !qvt::LoadIndex()) return out;
    const qvt::LabelFormatRecord kept = qvt::LabelFormat;
    qvt::LabelFormat.LabelWidth = 60;
    qvt::LabelFormat.LinesPerLabel = 10;
    qvt::FitLineFields();
    for (int16_t n = 1; n <= qvt::RecordCount; ++n) {
      qvt::ReadRecord(n);
      std::string record = qvt::IndexKeys[size_t(n)];
      for (int f = 8; f <= 17; ++f) {
        std::string line = qvt::FieldValues[size_t(f)];
        line.erase(line.find_last_not_of(' ') + 1);
        record += "|" + line;
      }
      out.push_back(record);
    }
    qvt::LabelFormat = kept;
    qvt::FitLineFields();
    qvt::CloseAllSlots();
    return out;
  }

  pc::Headless* script = nullptr;
  std::vector<std::string> messages;
  std::function<void(const pc::kbd::KeyEvent&)> on_key;
};

TEST_F(Import, WritesTheLabelsInTheirOrderAndKeepsTheSelection) {
  WriteFile("QVT/OLD.LBL", kFileHeader + "\r\n");
  WriteFile("QVT/OLD.IDX", ".LAB114000000000000000\r\n");
  qvt::LabelDir = "C:\\QVT\\";
  qvt::LabelName = "OLD";
  // Text before the first label, CR LF, lone CR and LF line ends, no line end at the end.
  WriteFile("QVT/LIST.TXT",
            "Address list\n.@ZETA  \r\nMrs Helen Zeta\r14 Orchard Road\n.@ADAMS\nMr Adams");
  Answer("list.txt", "new");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Message(), MessageText(11));
  const LabelFile want = Expected(
      {{"ZETA", " 215", {"Mrs Helen Zeta", "14 Orchard Road"}}, {"ADAMS", " 1 8", {"Mr Adams"}}});
  EXPECT_EQ(ReadFile("QVT/NEW.LBL"), want.data);
  EXPECT_EQ(ReadFile("QVT/NEW.IDX"), want.index) << "in the order of the text file";
  EXPECT_EQ(Present(Host("QVT")), (std::vector<std::string>{"NEW.LBL", "NEW.IDX"}));
  // The dialogue showed the completed names; the progress counters stand below the panel.
  EXPECT_EQ(qvt::FieldValues[30].substr(0, 16), "C:\\QVT\\LIST.TXT ");
  EXPECT_EQ(qvt::FieldValues[39].substr(0, 15), "C:\\QVT\\NEW.LBL ");
  EXPECT_EQ(ScreenText(20, 24, 20), "Lines read:        7");
  EXPECT_EQ(ScreenText(21, 24, 20), "Labels written:    2");
  EXPECT_EQ(qvt::HelpContext, 560);
  EXPECT_EQ(qvt::LabelDir, "C:\\QVT\\");
  EXPECT_EQ(qvt::LabelName, "OLD") << "the file selected before stays selected";
  EXPECT_FALSE(qvt::IndexLoaded);
  EXPECT_EQ(Records("C:\\QVT\\NEW"),
            (std::vector<std::string>{"ADAMS|Mr Adams|||||||||",
                                      "ZETA|Mrs Helen Zeta|14 Orchard Road||||||||"}));
}

TEST_F(Import, TakesEachLabelAsItsLinesSay) {
  std::string twelve = ".@TWELVE\n";
  for (int i = 1; i <= 12; ++i) twelve += std::to_string(i) + "\n";
  const std::string w75(75, 'w'), v120(120, 'v');
  struct Case {
    const char* what;
    std::string text;
    std::vector<Label> labels;
  } cases[] = {
      {"a label of 12 lines keeps its first 10",
       twelve + ".@NEXT\nn",
       {{"TWELVE", "10 2", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"NEXT", " 1 1", {"n"}}}},
      {"two .@ lines in a row give a label without lines",
       ".@EMPTY\n.@FULL\nf",
       {{"EMPTY", " 0 0", {}}, {"FULL", " 1 1", {"f"}}}},
      {"an empty key takes the first line as it is",
       ".@\n  Ann Adams  \nYork\n",
       {{"  Ann Adams  ", " 213", {"  Ann Adams  ", "York"}}}},
      {"an empty key with an empty first line takes the label's number",
       ".@A\na\n.@   \n\nsecond\n.@\n   \n",
       {{"A", " 1 1", {"a"}},
        {"(Label 2)", " 2 6", {"", "second"}},
        {"(Label 3)", " 1 3", {"   "}}}},
      {"double quotes in keys become apostrophes",
       ".@\"Ann\" Adams\nx\n.@\n\"Bob\"\n",
       {{"'Ann' Adams", " 1 1", {"x"}}, {"'Bob'", " 1 5", {"\"Bob\""}}}},
      {"a line of 75 characters is kept whole, one of 120 gives the width 20",
       ".@WIDE\n" + w75 + "\n.@WIDER\n" + v120 + "\n",
       {{"WIDE", " 175", {w75}}, {"WIDER", " 120", {v120}}}},
      {"a .@ line that ends the file is a label without lines",
       ".@A\na\n.@LAST",
       {{"A", " 1 1", {"a"}}, {"LAST", " 0 0", {}}}},
      {"also when it ends with its line end", ".@LAST\r\n", {{"LAST", " 0 0", {}}}},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(ImportText(c.text)) << c.what;
    EXPECT_EQ(Message(), MessageText(11)) << c.what;
    const LabelFile want = Expected(c.labels);
    EXPECT_EQ(ReadFile("QVT/NEW.LBL"), want.data) << c.what;
    EXPECT_EQ(ReadFile("QVT/NEW.IDX"), want.index) << c.what;
  }
  // Read back, the long lines are cut to the 60 characters a label line holds.
  SetUp();
  ASSERT_TRUE(ImportText(".@WIDE\n" + w75 + "\n"));
  EXPECT_EQ(Records("C:\\QVT\\NEW"),
            std::vector<std::string>{"WIDE|" + std::string(60, 'w') + "|||||||||"});
}

TEST_F(Import, AFileWithoutLabelsLeavesNoFile) {
  for (const char* text : {"Dear Sir,\r\nno labels here.\r\n. @ almost\r\n", ""}) {
    SetUp();
    ASSERT_TRUE(ImportText(text));
    EXPECT_EQ(Message(), MessageText(44)) << text;
    EXPECT_TRUE(Present(Host("QVT")).empty()) << text;
  }
}

// 350 labels of UTF-8: the first 300 are taken, and what follows is not even read, so a byte
// there that is no UTF-8 does not stop the conversion of the others.
TEST_F(Import, StopsAfter300LabelsWithoutReadingTheRest) {
  std::string text;
  std::vector<Label> labels;
  for (int i = 1; i <= 350; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%03d", i);
    text += std::string(".@") + key + "\nGrüß" + (i == 320 ? "\xFF" : "") + " Gott\nline 2\n";
    if (i <= 300) labels.push_back({key, " 2 9", {"Gr\x81\xE1 Gott", "line 2"}});
  }
  ASSERT_TRUE(ImportText(text));
  EXPECT_EQ(Message(), MessageText(11));
  const LabelFile want = Expected(labels);
  EXPECT_EQ(ReadFile("QVT/NEW.LBL"), want.data);
  EXPECT_EQ(ReadFile("QVT/NEW.IDX"), want.index);
  // Label 300 was written when the line of label 301 was read: line 901, counted from 2.
  EXPECT_EQ(ScreenText(20, 24, 20), "Lines read:      902");
  EXPECT_EQ(ScreenText(21, 24, 20), "Labels written:  300");
}

TEST_F(Import, UTF8TextIsStoredInCodePage437AndAnyOtherByteForByte) {
  struct Case {
    const char* what;
    std::string text, key, line;
  } cases[] = {
      {"UTF-8", ".@M\xC3\xBCller\nJ\xC3\xBCrgen, Ma\xC3\x9Fweg 7\n", "M\x81ller",
       "J\x81rgen, Ma\xE1weg 7"},
      {"a byte-order mark", "\xEF\xBB\xBF.@BOM\nx\n", "BOM", "x"},
      {"Latin-1", ".@M\xFCller\nx\n", "M\xFCller", "x"},
      {"code page 437", ".@M\x81ller\n\xC4\xC4 Stra\xE1\n", "M\x81ller", "\xC4\xC4 Stra\xE1"},
      {"as many stray bytes as UTF-8 characters", ".@M\xC3\xBCller\nx\xFF\n", "M\xC3\xBCller",
       "x\xFF"},
      {"plain ASCII", ".@PLAIN\nx\n", "PLAIN", "x"},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(ImportText(c.text)) << c.what;
    EXPECT_EQ(Message(), MessageText(11)) << c.what;
    char counts[8];
    std::snprintf(counts, sizeof counts, " 1%2zu", c.line.size());  // characters, not bytes
    const LabelFile want = Expected({{c.key, counts, {c.line}}});
    EXPECT_EQ(ReadFile("QVT/NEW.LBL"), want.data) << c.what;
    EXPECT_EQ(ReadFile("QVT/NEW.IDX"), want.index) << c.what;
  }
}

// A character code page 437 lacks is written as iconv transliterates it, whatever the user's
// locale, and a stray byte in UTF-8 text as "?"; the message at the end gives their count.
TEST_F(Import, CharactersWithoutAFormOfTheirOwnAreWrittenInAnotherFormAndCounted) {
  const std::string text =
      ".@Bj\xC3\xB8rn\n5 \xE2\x82\xAC, \xC5\x81\xC3\xB3"
      "d\xC5\xBA, \xE4\xB8\xAD\xFF\n.@M\xC3\xBCller\nM\xC3\xBCller\n";
  const std::string line =
      "5 EUR, L\xA2"
      "dz, ??";
  const LabelFile want =
      Expected({{"Bjorn", " 115", {line}}, {"M\x81ller", " 1 6", {"M\x81ller"}}});
  for (const char* lang : {"C", "C.UTF-8"}) {
    SetUp();
    setenv("LANG", lang, 1);
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << lang;
    const bool came_back = ImportText(text);
    unsetenv("LANG");
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(came_back) << lang;
    EXPECT_EQ(Message(), "Done. Characters written in another form: 6       ") << lang;
    EXPECT_EQ(ReadFile("QVT/NEW.LBL"), want.data) << lang;
    EXPECT_EQ(ReadFile("QVT/NEW.IDX"), want.index) << lang;
  }
  // The next import's count takes the place of the last one's.
  fs::remove(Host("QVT/NEW.LBL"));
  fs::remove(Host("QVT/NEW.IDX"));
  ASSERT_TRUE(ImportText(".@EURO\n5 \xE2\x82\xAC\n"));
  EXPECT_EQ(Message(), "Done. Characters written in another form: 1       ");
  EXPECT_EQ(ReadFile("QVT/NEW.LBL"), Expected({{"EURO", " 1 5", {"5 EUR"}}}).data);
}

// Labels from a source other than a text file: the writer keeps the rules of the key and the
// record header, and the limit of 300 labels, for every source.
TEST_F(Import, TheWriterMakesALabelFileOfTheLabelsOfAnySource) {
  std::vector<qvt::ImportedLabel> source = {
      {"Ann \"Nan\" Adams", {"Ann Adams", "York"}},
      {"", {"  Bob  ", "Leeds"}},
      {"  ", {" ", "third"}},
      {"", {}},
      {"TWELVE", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
  };
  std::vector<Label> want = {
      {"Ann 'Nan' Adams", " 2 9", {"Ann Adams", "York"}},
      {"  Bob  ", " 2 7", {"  Bob  ", "Leeds"}},
      {"(Label 3)", " 2 5", {" ", "third"}},
      {"(Label 4)", " 0 0", {}},
      {"TWELVE", "10 2", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (int i = int(source.size()) + 1; i <= 350; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "K%03d", i);
    source.push_back({key, {std::string("line of ") + key}});
    if (i <= 300) want.push_back({key, " 112", source.back().lines});
  }
  qvt::LabelDir = "C:\\QVT\\";
  qvt::LabelName = "NEW";
  size_t asked = 0;
  const qvt::NextLabel next = [&](qvt::ImportedLabel& label) {
    if (asked == source.size()) return false;
    label = source[asked++];
    return true;
  };
  EXPECT_EQ(qvt::WriteImportedLabels(next, qvt::ImportEnd{}), 11);
  EXPECT_EQ(asked, 300u) << "no label is asked for after the 300th";
  const LabelFile file = Expected(want);
  EXPECT_EQ(ReadFile("QVT/NEW.LBL"), file.data);
  EXPECT_EQ(ReadFile("QVT/NEW.IDX"), file.index);
  EXPECT_EQ(Present(Host("QVT")), (std::vector<std::string>{"NEW.LBL", "NEW.IDX"}));

  // What the source tells at its end.
  struct Case {
    const char* what;
    qvt::ImportEnd end;
    size_t labels;
    int16_t message;
  } cases[] = {
      {"stopped by Esc", {true, 0}, 2, 7},
      {"no label at all", {}, 0, 44},
      {"characters in another form", {false, 2}, 2, 55},
  };
  for (const Case& c : cases) {
    SetUp();
    qvt::LabelDir = "C:\\QVT\\";
    qvt::LabelName = "NEW";
    asked = 0;
    source.resize(c.labels);
    EXPECT_EQ(qvt::WriteImportedLabels(next, c.end), c.message) << c.what;
    EXPECT_EQ(fs::exists(Host("QVT/NEW.LBL")), c.message == 55) << c.what;
    EXPECT_FALSE(fs::exists(Host("QVT/$-KURO-$.$$$"))) << c.what;
  }
  EXPECT_EQ(qvt::MsgText[55], "Done. Characters written in another form: 2       ");
}

TEST_F(Import, RefusesTextFilesItCannotImport) {
  const fs::path floppy = drive_c.string() + "-a";
  fs::create_directories(floppy);
  std::ofstream(floppy / "LIST.TXT") << ".@A\nx\n";
  pc::Machine().drives['A'] = {floppy.string(), true};  // a write-protected disk
  pc::dos::Reset();
  pc::dos::ChangeDir("C:\\QVT");
  WriteFile("QVT/OLD.LBL", kFileHeader + "\r\n");
  WriteFile("QVT/OLD.IDX", ".LAB114000000000000000\r\n");
  WriteFile("QVT/LIST.TXT", ".@A\nx\n");
  struct Case {
    const char* typed;
    int16_t message;
  } cases[] = {
      {"OLD.LBL", 46},    {"old.idx", 46},           {"MISSING.TXT", 45}, {"L*.TXT", 48},
      {"Q:LIST.TXT", 20}, {"\\NODIR\\LIST.TXT", 47}, {"A:LIST.TXT", 39},  {"LIST.TXT.OLD", 17},
  };
  for (const Case& c : cases) {
    script->Type(std::string(c.typed) + "\r").Pause(1).Key(keys::kEsc);
    ASSERT_TRUE(Run()) << c.typed;
    EXPECT_EQ(messages.back(), MessageText(c.message)) << c.typed << ", then asked again";
    EXPECT_EQ(Message(), MessageText(7)) << c.typed;
    EXPECT_TRUE(Present(Host("QVT")).empty()) << c.typed;
  }
  EXPECT_TRUE(Present(floppy).empty());
  fs::remove_all(floppy);
}

TEST_F(Import, ChecksTheLabelFileNameAsCreateDoes) {
  WriteFile("QVT/LIST.TXT", ".@A\nx\n");
  WriteFile("QVT/TAKEN.LBL", "keep me\r\n");
  qvt::LabelDir = "C:\\QVT\\";
  qvt::LabelName = "OLD";
  const fs::path locked = drive_c.string() + "-e";
  fs::create_directories(locked);
  pc::Machine().drives['E'] = {locked.string(), true};  // a write-protected disk
  pc::dos::Reset();
  pc::dos::ChangeDir("C:\\QVT");
  struct Case {
    const char* typed;
    int16_t message;
  } cases[] = {{"TAKEN", 18}, {"taken.txt", 18}, {"E:NEW", 39}, {"BAD+NAME", 17}};
  for (const Case& c : cases) {
    script->Type("LIST.TXT\r").Pause(1).Type(std::string(c.typed) + "\r").Pause(1).Key(keys::kEsc);
    ASSERT_TRUE(Run()) << c.typed;
    EXPECT_EQ(messages.back(), MessageText(c.message)) << c.typed << ", then asked again";
    EXPECT_EQ(Message(), MessageText(7)) << c.typed;
    EXPECT_EQ(ReadFile("QVT/TAKEN.LBL"), "keep me\r\n");
    EXPECT_TRUE(Present(locked).empty()) << c.typed;
    EXPECT_EQ(qvt::LabelDir + qvt::LabelName, "C:\\QVT\\OLD")
        << c.typed << ": the selection is back";
  }
  fs::remove_all(locked);

  // An index left behind by a file long gone does not block the name: it is replaced.
  WriteFile("QVT/NEW.IDX", "left over\r\n");
  ASSERT_TRUE(ImportText(".@A\nx\n"));
  EXPECT_EQ(Message(), MessageText(11));
  EXPECT_EQ(ReadFile("QVT/NEW.IDX"), Expected({{"A", " 1 1", {"x"}}}).index);
}

TEST_F(Import, AnsweredNoOrStoppedWithEscItWritesNothing) {
  WriteFile("QVT/LIST.TXT", ".@A\nx\n");
  Answer("LIST.TXT", "NEW", "N");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Message(), MessageText(0)) << "no message after no";
  EXPECT_TRUE(Present(Host("QVT")).empty());

  std::string text;
  for (int i = 1; i <= 100; ++i) text += ".@K" + std::to_string(i) + "\nline\n";
  WriteFile("QVT/LIST.TXT", text);
  Answer("LIST.TXT", "NEW");
  // Typed while the import reads: it takes one key a line, and only Esc stops it.
  for (int i = 0; i < 40; ++i) script->Type("x");
  script->Key(keys::kEsc);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Message(), MessageText(7));
  EXPECT_TRUE(Present(Host("QVT")).empty());
  const int lines_read = std::stoi(ScreenText(20, 39, 5));
  EXPECT_GT(lines_read, 20);
  EXPECT_LT(lines_read, 60) << "stopped long before the 200 lines of the file";
  EXPECT_TRUE(script->ScriptDone());
}

// The disk refuses the new files, each time in another real way: the import says so, leaves
// none of its files, and the program goes on.
TEST_F(Import, ARefusingDiskIsReportedAndLeavesNoFile) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += ".@K" + std::to_string(i) + "\nsome line of the label\n";

  // A disk that fills up while the import writes: the answer's key fills it.
  std::optional<std::string> found = OnSmallDisk([&](const fs::path& disk) {
    WriteFile("QVT/LIST.TXT", text);
    on_key = [&](const pc::kbd::KeyEvent& key) {
      if ((key.word & 0xFF) == 'Y') Fill(disk);
    };
    Answer("LIST.TXT", "D:NEW");
    std::string wrong;
    if (!Run()) wrong += "the program ended; ";
    if (Message() != MessageText(14)) wrong += "message [" + Message() + "]; ";
    if (!Present(disk).empty()) wrong += "files left: " + Present(disk)[0];
    return wrong;
  });
  if (found) {
    EXPECT_EQ(*found, "") << "a full disk";
  } else {
    std::cout << "no tmpfs could be mounted: the full disk is not tried\n";
  }

  // A file that may grow no further (RLIMIT_FSIZE).
  found = InChild([&]() -> std::optional<std::string> {
    signal(SIGXFSZ, SIG_IGN);
    WriteFile("QVT/LIST.TXT", text);
    rlimit limit{300, 300};
    setrlimit(RLIMIT_FSIZE, &limit);
    Answer("LIST.TXT", "NEW");
    std::string wrong;
    if (!Run()) wrong += "the program ended; ";
    if (Message() != MessageText(14)) wrong += "message [" + Message() + "]; ";
    if (!Present(Host("QVT")).empty()) wrong += "files left: " + Present(Host("QVT"))[0];
    return wrong;
  });
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, "") << "a file size limit";

  // A stray index that may not be replaced is refused at the label file's name, before
  // anything is written; a scratch file left read-only when the import writes.
  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  SetUp();
  WriteFile("QVT/NEW.IDX", "stray\r\n");
  fs::permissions(Host("QVT/NEW.IDX"), read_only);
  WriteFile("QVT/LIST.TXT", text);
  script->Type("LIST.TXT\r").Pause(1).Type("NEW\r").Pause(1).Key(keys::kEsc);
  ASSERT_TRUE(Run());
  EXPECT_NE(std::find(messages.begin(), messages.end(), MessageText(5)), messages.end());
  EXPECT_EQ(Present(Host("QVT")), std::vector<std::string>{"NEW.IDX"});
  EXPECT_EQ(ReadFile("QVT/NEW.IDX"), "stray\r\n");
  SetUp();
  WriteFile("QVT/$-KURO-$.$$$", "stray\r\n");
  fs::permissions(Host("QVT/$-KURO-$.$$$"), read_only);
  ASSERT_TRUE(ImportText(text));
  EXPECT_EQ(Message(), MessageText(16));
  EXPECT_EQ(Present(Host("QVT")), std::vector<std::string>{"$-KURO-$.$$$"});
  EXPECT_EQ(ReadFile("QVT/$-KURO-$.$$$"), "stray\r\n");

  // A directory that takes new files but refuses to rename them (append-only); it refuses to
  // remove them too, so there the scratch files stay.
  SetUp();
  fs::create_directories(Host("LABELS"));
  if (std::system(("chattr +a '" + Host("LABELS").string() + "' 2>/dev/null").c_str()) != 0) {
    std::cout << "chattr +a is not available here: the refused rename is not tried\n";
    return;
  }
  WriteFile("QVT/LIST.TXT", text);
  Answer("LIST.TXT", "\\LABELS\\NEW");
  const bool came_back = Run();
  EXPECT_EQ(std::system(("chattr -a '" + Host("LABELS").string() + "'").c_str()), 0);
  ASSERT_TRUE(came_back);
  EXPECT_EQ(Message(), MessageText(16));
  EXPECT_FALSE(fs::exists(Host("LABELS/NEW.LBL")));
  EXPECT_FALSE(fs::exists(Host("LABELS/NEW.IDX")));
}

// The index is in place and only the data file's rename is refused: a file or directory of
// the new name that another program made while the import ran. The new index goes again, so
// the name holds nothing of the import, and what the other program made stays as it was.
TEST_F(Import, WhenOnlyTheDataFileCannotTakeItsNameItsIndexGoesToo) {
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a read-only file",
       [this] {
         WriteFile("QVT/NEW.LBL", "theirs\r\n");
         fs::permissions(Host("QVT/NEW.LBL"),
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
      {"a directory", [this] { fs::create_directories(Host("QVT/NEW.LBL")); }},
  };
  for (const Case& c : cases) {
    SetUp();
    on_key = [&](const pc::kbd::KeyEvent& key) {
      if ((key.word & 0xFF) == 'Y') c.make();
    };
    ASSERT_TRUE(ImportText(".@ANN\nAnn\n.@BOB\nBob\n")) << c.what;
    EXPECT_EQ(Message(), MessageText(16)) << c.what;
    EXPECT_EQ(Present(Host("QVT")), std::vector<std::string>{"NEW.LBL"}) << c.what;
    if (fs::is_regular_file(Host("QVT/NEW.LBL"))) {
      EXPECT_EQ(ReadFile("QVT/NEW.LBL"), "theirs\r\n") << c.what;
    }
  }
}

TEST_F(Import, RefusesADiskWithLessRoomThanTheTextFileAndSomeToSpare) {
  std::optional<std::string> found = OnSmallDisk([&](const fs::path& disk) {
    // 64 KB free at most: too little for 20000 bytes and the 50000 spare.
    WriteFile("QVT/LIST.TXT", ".@A\n" + std::string(20000, 'x') + "\n");
    script->Type("LIST.TXT\r").Pause(1).Type("D:NEW\r").Pause(1).Key(keys::kEsc);
    std::string wrong;
    if (!Run()) wrong += "the program ended; ";
    if (messages.back() != MessageText(14)) wrong += "message [" + messages.back() + "]; ";
    if (!Present(disk).empty()) wrong += "files left: " + Present(disk)[0];
    return wrong;
  });
  if (!found) GTEST_SKIP() << "no tmpfs could be mounted";
  EXPECT_EQ(*found, "");
}

// Killed at each of its steps in turn, the import never leaves a label file under the new
// name, and what it leaves does not stand in the way of the next import of that name.
TEST_F(Import, KilledAtAnyStepLeavesNoHalfLabelFile) {
  WriteFile("QVT/LIST.TXT", ".@ANN\nAnn\nYork\n.@BOB\nBob\n.@CAROL\nCarol\n");
  const fs::path copy = qvttest::CopyDriveFor(drive_c);
  const std::vector<std::string> records = {"ANN|Ann|York||||||||", "BOB|Bob|||||||||",
                                            "CAROL|Carol|||||||||"};
  auto import = [] {
    qvt::LabelDir = "C:\\QVT\\";
    qvt::LabelName = "NEW";
    qvt::ImportLabels("C:\\QVT\\LIST.TXT");
  };
  int kills = 0;
  for (int n = 1; qvttest::KilledAtStep('C', drive_c, copy, n, import); ++n) {
    ++kills;
    EXPECT_FALSE(fs::exists(copy / "QVT/NEW.LBL")) << "killed at step " << n;
    qvt::LabelDir = "D:\\QVT\\";
    qvt::LabelName = "NEW";
    EXPECT_EQ(qvt::ImportLabels("D:\\QVT\\LIST.TXT"), 11) << "after the kill at step " << n;
    EXPECT_EQ(Records("D:\\QVT\\NEW"), records) << "after the kill at step " << n;
  }
  EXPECT_EQ(kills, 12) << "the data file's header line and three labels, the index's four lines, "
                          "each file's commit and its rename into place";
  EXPECT_EQ(Records("D:\\QVT\\NEW"), records);
  fs::remove_all(copy);
}

// Killed at each of its steps in turn, the import may leave its scratch files (the index that a
// kill between the two renames leaves is replaced by the next import of the name): the next
// start takes them away from the program directory, and so does the next import from its own,
// even one that finds no label.
TEST_F(Import, AKilledImportsScratchFilesGoAtTheNextStartOrImport) {
  WriteFile("QVT/LIST.TXT", ".@ANN\nAnn\nYork\n.@BOB\nBob\n");
  WriteFile("QVT/NONE.TXT", "no labels here\n");
  const fs::path copy = qvttest::CopyDriveFor(drive_c);
  auto import = [] {
    qvt::LabelDir = "C:\\QVT\\";
    qvt::LabelName = "NEW";
    qvt::ImportLabels("C:\\QVT\\LIST.TXT");
  };
  auto scratch_left = [&] {
    std::vector<std::string> left = Present(copy / "QVT");
    std::erase_if(left, [](const std::string& name) { return name.starts_with("NEW."); });
    return left;
  };
  std::set<std::string> left_by_kills;
  for (int n = 1; qvttest::KilledAtStep('C', drive_c, copy, n, import); ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    for (const std::string& name : scratch_left()) left_by_kills.insert(name);
    // The next start, on the drive as the kill left it.
    pc::Machine().drives['C'].host = copy.string();
    pc::dos::Reset();
    pc::dos::ChangeDir("C:\\QVT");
    qvt::StartUp();
    EXPECT_EQ(scratch_left(), std::vector<std::string>{});
    pc::Machine().drives['C'].host = drive_c.string();
    pc::dos::Reset();
    pc::dos::ChangeDir("C:\\QVT");
  }
  EXPECT_EQ(left_by_kills, (std::set<std::string>{"$-KURO-$.$$$", "$-KURO-$.$IX"}));

  for (int n = 1; qvttest::KilledAtStep('C', drive_c, copy, n, import); ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    qvt::LabelDir = "D:\\QVT\\";
    qvt::LabelName = "OTHER";
    EXPECT_EQ(qvt::ImportLabels("D:\\QVT\\NONE.TXT"), 44);
    EXPECT_EQ(scratch_left(), std::vector<std::string>{});
  }
  fs::remove_all(copy);
}

// The whole program: a file of 300 labels as a Linux editor writes it is imported from the
// main menu, opened and shown on the record screen in the program's own characters.
TEST_F(Import, AUtf8FileFromALinuxEditorShowsOnTheRecordScreen) {
  std::string text = "Kunden, aus dem Editor\n";
  for (int i = 1; i <= 300; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%03d", i);
    text += std::string(".@Müller ") + key + "\nJürgen Müller\nMaßweg " + key +
            "\n8000 Zürich\nCafé Ölberg\n";
  }
  WriteFile("QVT/KUNDEN.TXT", text);
  for (const char* group : {"i\r", "KUNDEN.TXT\r", "KUNDEN\r", "Y\r", "o\r", "KUNDEN"})
    script->Pause(1).Type(group);
  script->Key(keys::kCtrlEnter);
  for (const char* group : {"n\r", "l\r"}) script->Pause(1).Type(group);
  try {
    qvt::MainMenu();
  } catch (const pc::ScriptExhausted&) {
  }
  EXPECT_TRUE(std::find(messages.begin(), messages.end(), MessageText(11)) != messages.end())
      << "the main menu said the import was done";
  EXPECT_EQ(qvt::LabelName, "KUNDEN");
  EXPECT_EQ(qvt::RecordCount, 300);
  EXPECT_EQ(qvt::IndexKeys[1], "M\x81ller 001");
  EXPECT_EQ(ScreenText(6, 14, 13), "J\x81rgen M\x81ller");
  EXPECT_EQ(ScreenText(7, 14, 10), "Ma\xE1weg 001");
  EXPECT_EQ(ScreenText(8, 14, 11), "8000 Z\x81rich");
  EXPECT_EQ(ScreenText(9, 14, 11), "Caf\x82 \x99lberg");
}

}  // namespace
