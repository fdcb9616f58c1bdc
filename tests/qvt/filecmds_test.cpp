// Selecting, creating and packing label files, run on the shipped configuration and English
// language file with a key script; the files checked byte for byte.
#include "qvt/labels/filecmds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/backend.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "qvt/app/startup.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/labelstore.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "refusing_disk.h"
#include "screen_reader.h"

namespace {

namespace keys = pc::keys;
using pc::kbd::KeyEvent;

using qvttest::ReadShipped;
const auto& Attr = qvttest::ScreenAttr;
const auto& Text = qvttest::ScreenText;
std::string Padded(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

// One stored copy of a record: its status letter, the line count and width as its header
// writes them, its body lines; key empty for a copy the index does not point to.
struct Copy {
  char status;
  std::string lines, width;
  std::vector<std::string> body;
  std::string key;
  bool marked = false;
};

// A data file of the copies after the header line, and the index of the current ones
// (in the order given, which is the key order) with the two counters.
struct LabelFile {
  std::string data, index;
};
LabelFile Build(const std::string& header, const std::vector<Copy>& copies,
                const std::string& counters) {
  LabelFile f;
  f.data = header + "\r\n";
  std::string entries;
  int count = 0;
  for (const Copy& c : copies) {
    f.data += ".@" + std::string(1, c.status) + c.lines + c.width + "000000\r\n";
    int32_t address = int32_t(f.data.size()) + 1;
    for (const std::string& line : c.body) f.data += line + "\r\n";
    if (c.key.empty()) continue;
    ++count;
    entries += "\"" + c.key + "\"," + (c.marked ? "-" : " ") + std::to_string(address) + " \r\n";
  }
  std::string head = std::to_string(count);
  head.insert(0, head.size() < 3 ? 3 - head.size() : 0, '0');
  f.index = ".LAB114" + head + counters + "000000\r\n" + entries;
  return f;
}

// The label file that the pack tests work on (below).
LabelFile Worked();

class FileCommands : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    script = &pc::UseHeadless();
    std::string language = ReadShipped("QVT44.DIC");
    ASSERT_FALSE(language.empty()) << "the shipped language file is built into data/";
    WriteFile("QVT/QVT.CFG", ReadShipped("QVT.CFG"));
    WriteFile("QVT/QVT44.DIC", language);
    qvt::StartUp();
    RecordErrors();
    // The shipped configuration names the sample file, which this machine lacks: start-up
    // has left its name in the field of the select command.
    qvt::ResetField(26);
    on_key = nullptr;
    pc::kbd::SetKeyHook([this](const KeyEvent& key) {
      if (on_key) on_key(key);
      return false;
    });
  }
  // Runs the command until it returns, and shows its message as the main menu does, or
  // until the script runs out while it waits for a key.
  static void Run(void (*command)()) {
    try {
      command();
      qvt::DISPMSG();
    } catch (const pc::ScriptExhausted&) {
    }
  }
  void Select(const std::string& dir, const std::string& name) {
    qvt::LabelDir = dir;
    qvt::LabelName = name;
  }
  void Store(const std::string& base, const LabelFile& file) {
    WriteFile(base + ".LBL", file.data);
    WriteFile(base + ".IDX", file.index);
  }
  // The records the selected file gives through its index: key, mark and the body lines as
  // read under the widest format.
  static std::vector<std::string> Records() {
    std::string filespec = qvt::LabelDir + qvt::LabelName;
    const qvt::LabelFormatRecord kept = qvt::LabelFormat;
    std::vector<std::string> out;
    if (qvt::CheckLabelFile(filespec, qvt::kOpenLabelFile) != 0 || !qvt::LoadIndex()) return out;
    qvt::LabelFormat.LabelWidth = 60;
    qvt::LabelFormat.LinesPerLabel = 10;
    for (int16_t f = 1; f <= qvt::RecordCount; ++f) {
      qvt::ReadRecord(f);
      std::string record =
          qvt::IndexKeys[size_t(f)] + (qvt::IndexAddresses[size_t(f)] < 0 ? "*" : "");
      for (int k = 8; k <= 17; ++k) {
        std::string line = qvt::FieldValues[size_t(k)];
        line.erase(line.find_last_not_of(' ') + 1);
        record += "|" + line;
      }
      out.push_back(record);
    }
    qvt::LabelFormat = kept;
    return out;
  }
  // The packed pair of files of a label file (Worked() unless told): what a pack that meets no
  // fault leaves.
  LabelFile PackedPair(const LabelFile& file = Worked()) {
    SetUp();
    Store("QVT/WORK", file);
    Select("C:\\QVT\\", "WORK");
    script->Type("Y\r");
    Run(qvt::PackLabelFile);
    EXPECT_EQ(Message(), MessageText(11));
    return {ReadFile("QVT/WORK.LBL"), ReadFile("QVT/WORK.IDX")};
  }
  static std::string Message() { return Text(3, 30, 50); }
  static std::string MessageText(int n) { return Padded(qvt::MsgText[size_t(n)], 50); }

  pc::Headless* script = nullptr;
  std::function<void(const KeyEvent&)> on_key;
};

// A small valid label file of one record.
LabelFile OneRecord(const std::string& key) {
  return Build(".LAB1143607020202010011210201ENG",
               {{'A', "07", "36", {key, "", "", "", "", "", ""}, key}}, "000000");
}

TEST_F(FileCommands, SelectListsTheMatchesInElevenRowsAndJumpsByLetter) {
  const char* names[] = {"ALDER",   "ASH",   "BEECH",  "BIRCH", "BOX",    "CEDAR", "CHERRY",
                         "ELDER",   "ELM",   "FIR",    "GUM",   "HAZEL",  "HOLLY", "IVY",
                         "JUNIPER", "LARCH", "LIME",   "MAPLE", "MYRTLE", "OAK",   "PINE",
                         "POPLAR",  "ROWAN", "WILLOW", "YEW"};
  for (const char* name : names) WriteFile(std::string("QVT/") + name + ".LBL", "");
  Store("QVT/MAPLE", OneRecord("MAPLE"));
  WriteFile("QVT/NOTES.TXT", "");
  std::vector<std::string> top_rows, bottom_rows, highlighted;
  on_key = [&](const KeyEvent&) {
    top_rows.push_back(Text(9, 62, 12));
    bottom_rows.push_back(Text(19, 62, 12) + Text(20, 62, 1));
    std::string lit;
    for (int row = 9; row <= 19; ++row)
      if (Attr(row, 62) == qvt::AttrField) lit += Text(row, 62, 12);
    highlighted.push_back(lit);
  };
  // The empty name lists every data file; m jumps to MAPLE, Enter takes it, N keeps QVT.CFG.
  script->Key(keys::kEnter).Pause(1).Type("x").Pause(1).Type("m").Pause(1).Key(keys::kEnter);
  script->Pause(1).Type("N\r");
  Run(qvt::SelectLabelFile);
  ASSERT_EQ(highlighted.size(), 6u);
  EXPECT_EQ(highlighted[1], Padded("ALDER.LBL", 12));  // the list is up, the first name lit
  EXPECT_EQ(highlighted[2], Padded("ALDER.LBL", 12)) << "no name begins with X";
  EXPECT_EQ(highlighted[3], Padded("MAPLE.LBL", 12));
  EXPECT_EQ(top_rows[1], Padded("ALDER.LBL", 12));
  EXPECT_EQ(bottom_rows[1], Padded("GUM.LBL", 12) + "\xC4") << "eleven rows, then the frame";
  EXPECT_EQ(top_rows[3], Padded("JUNIPER.LBL", 12)) << "the list scrolls to show MAPLE";
  EXPECT_EQ(qvt::LabelDir, "C:\\QVT\\");
  EXPECT_EQ(qvt::LabelName, "MAPLE");
  EXPECT_EQ(qvt::FieldValues[26].substr(0, 15), "C:\\QVT\\MAPLE   ");
  EXPECT_EQ(Text(25, 2, 20), "File: C:\\QVT\\MAPLE  ");
  EXPECT_EQ(Message(), MessageText(0)) << "the file stays selected without a word";
  EXPECT_EQ(qvt::HelpContext, 500);
  EXPECT_EQ(ReadFile("QVT/QVT.CFG"), ReadShipped("QVT.CFG"));

  // Esc in the list goes back to the name, with the list area blank again.
  SetUp();
  for (const char* name : names) WriteFile(std::string("QVT/") + name + ".LBL", "");
  script->Type("*.LBL\r").Pause(1).Key(keys::kEsc);
  Run(qvt::SelectLabelFile);
  EXPECT_EQ(Text(9, 62, 12), std::string(12, ' '));
  EXPECT_EQ(Text(19, 62, 12), std::string(12, ' '));
  EXPECT_EQ(Attr(9, 62), qvt::AttrMark) << "the first name is no longer lit";
  EXPECT_EQ(qvt::LabelName, "(no file)") << "nothing chosen, nothing selected";
}

TEST_F(FileCommands, SelectReportsNamesThatGiveNoLabelFile) {
  struct Case {
    const char* what;
    const char* typed;
    int16_t message;
    bool deselects;  // only a name that reached the check ends the selection before
    pc::dos::DriveFault fault = pc::dos::DriveFault::None;
  } cases[] = {
      {"a data file without its index", "LONELY", 29, true},
      {"a wildcard that matches nothing", "Z*", 29, false},
      {"a drive that does not exist", "Q:ANY", 20, false},
      {"a file that is no label file", "TEXT", 19, true},
      {"a drive without its disk", "GOOD", 15, false, pc::dos::DriveFault::NotReady},
  };
  for (const Case& c : cases) {
    SetUp();
    Store("QVT/GOOD", OneRecord("GOOD"));
    WriteFile("QVT/LONELY.LBL", OneRecord("LONELY").data);
    Store("QVT/TEXT", {"Dear Sir\r\n", ".LAB114001000000000000\r\n"});
    Select("C:\\QVT\\", "GOOD");
    // The name of the file selected before deleted, the new one typed.
    for (int k = 0; k < 11; ++k) script->Key(keys::kDel);
    script->Type(std::string(c.typed) + "\r");
    pc::dos::SetDriveFault(2, c.fault);
    Run(qvt::SelectLabelFile);
    pc::dos::SetDriveFault(2, pc::dos::DriveFault::None);
    EXPECT_EQ(Message(), MessageText(c.message)) << c.what;
    EXPECT_EQ(qvt::LabelName, c.deselects ? "(no file)" : "GOOD") << c.what;
    if (c.deselects) {
      EXPECT_EQ(Text(25, 2, 20), "File: (no file)     ") << c.what;
    }
  }
}

TEST_F(FileCommands, SelectTakesTheDataFileWhateverExtensionIsTypedAndRecordsIt) {
  Store("QVT/ADDR",
        Build(".LAB1143005000000010000", {{'A', "05", "30", {"Ann"}, "Ann"}}, "000000"));
  std::vector<std::string> messages;
  script->Type("addr.txt\r").Pause(1).Type("Y\r");
  Run(qvt::SelectLabelFile);
  EXPECT_EQ(qvt::LabelName, "ADDR");
  EXPECT_EQ(Message(), MessageText(11));
  EXPECT_EQ(ReadFile("QVT/QVT.CFG").substr(0, 58), "\"" + Padded("C:\\QVT\\ADDR", 55) + "\"\r");
  // The file's format is in force, the line fields fitted to it.
  EXPECT_EQ(qvt::LabelFormat.LabelWidth, 30);
  EXPECT_EQ(qvt::LabelFormat.LinesPerLabel, 5);
  EXPECT_EQ(qvt::FieldDefs[8].length, 30);
  EXPECT_FALSE(qvt::IndexLoaded);

  // A name longer than QVT.CFG keeps is not recorded cut: it would name another file.
  SetUp();
  const std::string dir = "QVT/DEEPER/DOWN/STILL/FURTHER/AND/FINALLY/HERE";
  Store(dir + "/ADDRESS", OneRecord("X"));
  const std::string before = ReadFile("QVT/QVT.CFG");
  // Typed in that directory, it is 57 characters long in full.
  pc::dos::ChangeDir("C:\\QVT\\DEEPER\\DOWN\\STILL\\FURTHER\\AND\\FINALLY\\HERE");
  script->Type("ADDRESS\r").Pause(1).Type("Y\r");
  Run(qvt::SelectLabelFile);
  EXPECT_EQ(qvt::LabelName, "ADDRESS") << "the file stays selected";
  EXPECT_EQ(Message(), MessageText(16));
  EXPECT_EQ(ReadFile("QVT/QVT.CFG"), before);
}

TEST_F(FileCommands, CreateWritesOneBlankRecordInTheFormatInForce) {
  WriteFile("QVT/FRESH.IDX", "left over from a file long gone\r\n");
  script->Type("fresh\r").Pause(1).Type("Y\r");
  Run(qvt::CreateLabelFile);
  EXPECT_EQ(Message(), MessageText(11));
  const std::string data = ReadFile("QVT/FRESH.LBL");
  EXPECT_EQ(data,
            ".LAB1143607020202010011210201ENG\r\n.@A0736000000\r\n(blank label)\r\n"
            "\r\n\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(data.substr(49, 13), "(blank label)") << "the body starts at byte 50";
  EXPECT_EQ(ReadFile("QVT/FRESH.IDX"), ".LAB114001000000000000\r\n\"(blank label)\", 50\r\n");
  EXPECT_FALSE(std::filesystem::exists(Host("QVT/$-KURO-$.$$$")));
  EXPECT_EQ(qvt::LabelName, "(no file)") << "the new file is not selected";
  EXPECT_EQ(qvt::HelpContext, 550);
  // It opens as a file of one record with 7 lines of width 36.
  Select("C:\\QVT\\", "FRESH");
  EXPECT_EQ(Records(), std::vector<std::string>{"(blank label)|(blank label)|||||||||"});
  EXPECT_EQ(qvt::ReadRecordHeader(50), ".@A0736000000");
}

TEST_F(FileCommands, CreateRefusesAnExistingFileAndKeepsTheSelection) {
  Store("QVT/OLD", OneRecord("OLD"));
  WriteFile("QVT/NEW.LBL", "keep me\r\n");
  Select("C:\\QVT\\", "OLD");
  std::vector<std::string> messages;
  on_key = [&](const KeyEvent&) { messages.push_back(Message()); };
  script->Type("new\r").Pause(1).Key(keys::kEsc);
  Run(qvt::CreateLabelFile);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), MessageText(18));
  EXPECT_EQ(Message(), MessageText(7));
  EXPECT_EQ(ReadFile("QVT/NEW.LBL"), "keep me\r\n");
  EXPECT_FALSE(std::filesystem::exists(Host("QVT/NEW.IDX")));
  EXPECT_EQ(qvt::LabelDir, "C:\\QVT\\");
  EXPECT_EQ(qvt::LabelName, "OLD");

  // Answered no: nothing written, no message; a full disk: message 14, then Esc.
  struct Case {
    const char* what;
    const char* keys;
    bool full;
    int16_t message;
  } cases[] = {{"answered no", "NEXT\rN\r", false, 0}, {"a full disk", "NEXT\r", true, 14}};
  for (const Case& c : cases) {
    SetUp();
    Store("QVT/OLD", OneRecord("OLD"));
    Select("C:\\QVT\\", "OLD");
    if (c.full) pc::dos::SetDriveFault(2, pc::dos::DriveFault::Full);
    std::string before_last_key;
    on_key = [&](const KeyEvent&) { before_last_key = Message(); };
    script->Type(c.keys);
    if (c.full) script->Pause(1).Key(keys::kEsc);  // back in the name field
    Run(qvt::CreateLabelFile);
    pc::dos::SetDriveFault(2, pc::dos::DriveFault::None);
    EXPECT_EQ(c.full ? before_last_key : Message(), MessageText(c.message)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(Host("QVT/NEXT.LBL"))) << c.what;
    EXPECT_EQ(qvt::LabelName, "OLD") << c.what;
  }
}

// A name that the new files cannot take is refused at the name field, before anything is
// written: a device's, or one whose index, left behind, may not be replaced. Then Esc.
TEST_F(FileCommands, CreateRefusesNamesTheNewFilesCannotTake) {
  enum Stray { kNone, kReadOnlyIndex, kDirectory };
  struct Case {
    const char* typed;
    int16_t message;
    Stray stray = kNone;
  } cases[] = {
      {"LPT1", 17},
      {"nul", 17},
      {"PRN", 17},
      {"C:\\QVT\\LPT2", 17},
      {"NEWX", 5, kReadOnlyIndex},
      {"NEWX", 16, kDirectory},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.stray == kReadOnlyIndex) {
      WriteFile("QVT/NEWX.IDX", "left over\r\n");
      chmod(Host("QVT/NEWX.IDX").c_str(), 0444);
    }
    if (c.stray == kDirectory) std::filesystem::create_directories(Host("QVT/NEWX.IDX"));
    auto entries = [this] {
      std::map<std::string, std::string> found;
      for (const auto& e : std::filesystem::directory_iterator(Host("QVT")))
        found[e.path().filename().string()] =
            e.is_directory() ? "<dir>" : ReadFile("QVT/" + e.path().filename().string());
      return found;
    };
    const auto before = entries();
    std::vector<std::string> messages;
    on_key = [&](const KeyEvent&) { messages.push_back(Message()); };
    script->Type(std::string(c.typed) + "\r").Pause(1).Key(keys::kEsc);
    Run(qvt::CreateLabelFile);
    ASSERT_FALSE(messages.empty()) << c.typed;
    EXPECT_EQ(messages.back(), MessageText(c.message)) << c.typed;
    EXPECT_EQ(Message(), MessageText(7)) << c.typed << ": back in the name field, Esc";
    EXPECT_EQ(entries(), before) << c.typed;
  }
}

// A scratch name taken by something the create cannot write or remove (a read-only file, a
// directory): the create says the file could not be used, leaves no new file, and the
// program goes on.
TEST_F(FileCommands, CreateWhereTheScratchNameIsTakenSaysSoAndGoesOn) {
  for (bool directory : {true, false}) {
    SCOPED_TRACE(directory ? "a directory" : "a read-only file");
    if (!directory && geteuid() == 0) continue;  // root writes a read-only file all the same
    SetUp();
    const std::filesystem::path scratch = Host("QVT/$-KURO-$.$$$");
    if (directory) {
      std::filesystem::create_directories(scratch / "X");
    } else {
      WriteFile("QVT/$-KURO-$.$$$", "left over\r\n");
      chmod(scratch.c_str(), 0444);
    }
    script->Type("NEWZ\r").Pause(1).Type("y\r");
    Run(qvt::CreateLabelFile);
    EXPECT_EQ(Message(), MessageText(16));
    EXPECT_FALSE(std::filesystem::exists(Host("QVT/NEWZ.LBL")));
    EXPECT_TRUE(errors.empty());
  }
}

// Three records saved several times over: the index points to the last copies.
LabelFile Worked() {
  return Build(
      ".LAB1143607020202010011210201ENG",
      {
          {'U', "07", "36", {"Baker", "old street"}, ""},
          {'A', " 3", "30", {"Adams", "1 Elm Row", "York"}, "ADAMS"},
          {'U', "07", "36", {"Baker", "older street"}, ""},
          {'D', "07", "36", {"Gone", "for good"}, ""},
          {'U', "07", "36", {"Carter"}, ""},
          {'U', "07", "36", {"Baker", "new street"}, ""},
          {'A', "07", "36", {"Baker", "2 Oak Lane", "", "Leeds", "", "", ""}, "BAKER", true},
          {'D', "05", "36", {"Also gone"}, ""},
          {'U', "07", "36", {"Carter", "3 Ash Way"}, ""},
          {'A', "10", "60", {"Carter", "3 Ash Way", "", "", "", "", "", "", "", "Hull"}, "CARTER"},
      },
      "005002");
}

TEST_F(FileCommands, PackKeepsTheCurrentCopiesInKeyOrder) {
  Store("QVT/WORK", Worked());
  Select("C:\\QVT\\", "WORK");
  const std::vector<std::string> before = Records();
  script->Type("Y\r");
  Run(qvt::PackLabelFile);
  EXPECT_EQ(Message(), MessageText(11));
  EXPECT_EQ(ReadFile("QVT/WORK.LBL"),
            ".LAB1143607020202010011210201ENG\r\n"
            ".@A0330000000\r\nAdams\r\n1 Elm Row\r\nYork\r\n"
            ".@A0736000000\r\nBaker\r\n2 Oak Lane\r\n\r\nLeeds\r\n\r\n\r\n\r\n"
            ".@A1060000000\r\nCarter\r\n3 Ash Way\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nHull\r\n");
  EXPECT_EQ(ReadFile("QVT/WORK.IDX"),
            ".LAB114003000000000000\r\n\"ADAMS\", 50 \r\n\"BAKER\",-89 \r\n\"CARTER\", 138 \r\n");
  EXPECT_EQ(qvt::SupersededCount, 0);
  EXPECT_EQ(qvt::DeletedCount, 0);
  EXPECT_TRUE(qvt::IndexLoaded);
  EXPECT_EQ(qvt::LabelName, "WORK");
  EXPECT_EQ(qvt::LabelFormat.LabelWidth, 36) << "the file's format back in force";
  EXPECT_EQ(qvt::FieldDefs[8].length, 36);
  EXPECT_EQ(qvt::HelpContext, 600);
  EXPECT_FALSE(std::filesystem::exists(Host("QVT/$-KURO-$.$$$")));
  EXPECT_EQ(Records(), before);
}

TEST_F(FileCommands, PackConvertsOlderFiles) {
  struct Case {
    const char* header;
    const char* packed;
  } cases[] = {
      {".LAB108300501000001000", ".LAB1143005010000010001210201ENG"},
      {".LAB1123005010000010002110209GER", ".LAB1143005010000010002110209GER"},
  };
  for (const Case& c : cases) {
    SetUp();
    LabelFile file =
        Build(c.header, {{'A', "05", "30", {"Dunn", "4 Yew Close"}, "DUNN"}}, "000000");
    file.index.replace(0, 7, std::string(c.header, 7));
    Store("QVT/OLDER", file);
    Select("C:\\QVT\\", "OLDER");
    script->Type("Y\r");
    Run(qvt::PackLabelFile);
    EXPECT_EQ(Message(), MessageText(11)) << c.header;
    EXPECT_EQ(ReadFile("QVT/OLDER.LBL"),
              std::string(c.packed) + "\r\n.@A0530000000\r\nDunn\r\n4 Yew Close\r\n\r\n\r\n\r\n")
        << c.header;
    const int address = int(std::string(c.packed).size()) + 2 + 15 + 1;
    EXPECT_EQ(ReadFile("QVT/OLDER.IDX"),
              ".LAB114001000000000000\r\n\"DUNN\", " + std::to_string(address) + " \r\n")
        << c.header;
  }
}

// A label file grown to `size` bytes by a superseded copy at its end, which no index entry
// points at.
std::string GrownTo(const std::string& data, size_t size) {
  std::string padded = data + ".@U0136000000\r\n";
  while (padded.size() + 38 <= size) padded += std::string(36, 'x') + "\r\n";
  padded += std::string(size - padded.size() - 2, 'y') + "\r\n";
  return padded;
}

TEST_F(FileCommands, PackRefusesAndWritesNothing) {
  struct Case {
    const char* what;
    const char* keys;
    std::string data, index;
    bool full;
    int16_t message;
    int32_t free = -1;  // free bytes the drive reports
  } cases[] = {
      {"answered no", "N\r", Worked().data, Worked().index, false, 7},
      {"a full disk", "Y\r", Worked().data, Worked().index, true, 14},
      // The file plus 50000 bytes must be free: 40000 for a 20000-byte file is too little.
      {"40000 bytes free", "Y\r", GrownTo(Worked().data, 20000), Worked().index, false, 14, 40000},
      {"a data file that is no label file", "Y\r", "Dear Sir\r\n", Worked().index, false, 19},
      {"a damaged index", "Y\r", Worked().data, "LAB114\r\n", false, 12},
      {"an index without records", "Y\r", Worked().data, ".LAB114000000000000000\r\n", false, 12},
  };
  for (const Case& c : cases) {
    SetUp();
    Store("QVT/WORK", {c.data, c.index});
    Select("C:\\QVT\\", "WORK");
    if (c.full) pc::dos::SetDriveFault(2, pc::dos::DriveFault::Full);
    pc::dos::SetFreeBytes(2, c.free);
    script->Type(c.keys);
    Run(qvt::PackLabelFile);
    pc::dos::SetDriveFault(2, pc::dos::DriveFault::None);
    pc::dos::SetFreeBytes(2, -1);
    EXPECT_EQ(Message(), MessageText(c.message)) << c.what;
    EXPECT_EQ(ReadFile("QVT/WORK.LBL"), c.data) << c.what;
    EXPECT_EQ(ReadFile("QVT/WORK.IDX"), c.index) << c.what;
    EXPECT_FALSE(std::filesystem::exists(Host("QVT/$-KURO-$.$$$"))) << c.what;
  }
}

// The files a pack of the label file base writes in dir on its way; none of its ends leaves
// any of them behind.
std::vector<std::string> PackLeftovers(const std::filesystem::path& dir, const std::string& base) {
  std::vector<std::string> left;
  for (const std::string& name :
       {base + ".$LB", base + ".$IX", std::string("$-KURO-$.$IX"), std::string("$-KURO-$.$$$")})
    if (std::filesystem::exists(dir / name)) left.push_back(name);
  return left;
}

// A pack that the disk refuses at one of its steps says why and leaves the old pair of files,
// and the program goes on (its error handler never hears of it).
TEST_F(FileCommands, PackThatTheDiskRefusesLeavesTheOldPair) {
  const std::filesystem::path dir = Host("QVT"), data = dir / "WORK.LBL", index = dir / "WORK.IDX";
  const auto mode = [](const std::filesystem::path& path, int bits) {
    std::filesystem::permissions(path, std::filesystem::perms(bits));
  };
  struct Case {
    const char* what;
    std::function<void()> refuse;
    std::function<void()> child;  // set: the pack runs in a child process that this prepares
    int16_t message;
    bool as_nobody = false;
  };
  const Case cases[] = {
      // The last step: the packed data file may not take the data file's place.
      {"a read-only data file", [&] { mode(data, 0444); }, nullptr, 5},
      // A rename over another user's file in a directory with the sticky bit: the user nobody
      // writes the packed files and renames its own index, but not the data file of root.
      {"a directory that refuses the rename",
       [&] {
         for (const auto& d : {drive_c, dir}) mode(d, 01777);
         ASSERT_EQ(chown(index.c_str(), qvttest::kNobody, qvttest::kNobody), 0);
       },
       qvttest::BecomeNobody, 16, true},
      {"a read-only index", [&] { mode(index, 0444); }, nullptr, 5},
      {"a drive marked read-only", [] { pc::Machine().drives['C'].readonly = true; }, nullptr, 39},
      {"files that may not grow past 100 bytes", [] {}, [] { qvttest::LimitFileSize(100); }, 14},
      {"an injected fault at the third write", [] { pc::dos::FailNthStep(3, 61); }, nullptr, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.as_nobody && geteuid() != 0) continue;  // only root can give the index to nobody
    SetUp();
    Store("QVT/WORK", Worked());
    Select("C:\\QVT\\", "WORK");
    const std::vector<std::string> records = Records();
    c.refuse();
    script->Type("Y\r");
    int16_t message = 0;
    if (c.child) {
      message = int16_t(qvttest::InChild(c.child, [] {
        qvt::PackLabelFile();
        return qvt::IndexLoaded ? 0 : qvt::MsgNum;
      }));
    } else {
      qvt::PackLabelFile();
      message = qvt::MsgNum;
      EXPECT_FALSE(qvt::IndexLoaded) << "the addresses in memory are not those on the disk";
    }
    pc::Machine().drives['C'].readonly = false;
    for (const auto& d : {drive_c, dir}) mode(d, 0755);
    mode(data, 0644);
    mode(index, 0644);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(ReadFile("QVT/WORK.LBL"), Worked().data);
    EXPECT_EQ(ReadFile("QVT/WORK.IDX"), Worked().index);
    EXPECT_EQ(PackLeftovers(dir, "WORK"), std::vector<std::string>{});
    EXPECT_TRUE(errors.empty());
    Select("C:\\QVT\\", "WORK");
    EXPECT_EQ(Records(), records);
  }
}

// A pack on a disk filled to its last byte, which reports room enough all the same: the disk
// refuses the packed data when the pack sends it on, the old pair stays, and with room again
// the pack goes through.
TEST_F(FileCommands, PackOnARealFullDiskLeavesTheOldPair) {
  const LabelFile packed = PackedPair();
  SetUp();
  qvttest::SmallDisk disk;
  QVT_MOUNT_SMALL_DISK_OR_SKIP(disk, Host("SMALL"));
  Store("SMALL/WORK", Worked());
  Select("C:\\SMALL\\", "WORK");
  const std::vector<std::string> records = Records();
  disk.Fill();
  pc::dos::SetFreeBytes(2, 1 << 20);
  script->Type("Y\r");
  Run(qvt::PackLabelFile);
  EXPECT_EQ(Message(), MessageText(14));
  EXPECT_EQ(ReadFile("SMALL/WORK.LBL"), Worked().data);
  EXPECT_EQ(ReadFile("SMALL/WORK.IDX"), Worked().index);
  EXPECT_EQ(PackLeftovers(Host("SMALL"), "WORK"), std::vector<std::string>{});
  EXPECT_TRUE(errors.empty());
  Select("C:\\SMALL\\", "WORK");
  EXPECT_EQ(Records(), records);

  disk.Free();
  Select("C:\\SMALL\\", "WORK");
  script->Type("Y\r");
  Run(qvt::PackLabelFile);
  pc::dos::SetFreeBytes(2, -1);
  EXPECT_EQ(Message(), MessageText(11));
  EXPECT_EQ(ReadFile("SMALL/WORK.LBL"), packed.data);
  EXPECT_EQ(ReadFile("SMALL/WORK.IDX"), packed.index);
}

// A pack that meets a failing step, at each of its steps in turn (writes, commits, deletes and
// renames), says so and leaves the old pair of files; once the packed data file has taken its
// place the pack has happened, and the packed pair stays. Nothing of the pack is left behind.
TEST_F(FileCommands, PackFailingAtAnyStepLosesNothing) {
  const LabelFile packed = PackedPair();
  SetUp();
  Store("QVT/WORK", Worked());
  Select("C:\\QVT\\", "WORK");
  const std::vector<std::string> records = Records();
  ASSERT_EQ(records.size(), 3u);
  int old_pairs = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 200) << "the pack never ended";
    SCOPED_TRACE(testing::Message() << "a failure at step " << n);
    SetUp();
    Store("QVT/WORK", Worked());
    Select("C:\\QVT\\", "WORK");
    pc::dos::FailNthStep(n, pc::kErrDiskFull);
    script->Type("Y\r");
    Run(qvt::PackLabelFile);
    const bool met = !pc::dos::FaultPending();
    pc::dos::FailNthStep(0, 0);
    const LabelFile left{ReadFile("QVT/WORK.LBL"), ReadFile("QVT/WORK.IDX")};
    EXPECT_TRUE(errors.empty());
    // A file of the pack that could not be deleted goes when the file is next opened.
    Select("C:\\QVT\\", "WORK");
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(PackLeftovers(Host("QVT"), "WORK"), std::vector<std::string>{});
    if (!met) break;
    const bool old_pair = left.data == Worked().data && left.index == Worked().index;
    EXPECT_TRUE(old_pair || (left.data == packed.data && left.index == packed.index));
    if (!old_pair) continue;
    ++old_pairs;
    // The first steps are the drive checks' probes (opening the file, holding it for the
    // change): a failure there refuses the drive.
    EXPECT_EQ(Message(), MessageText(n <= 2 ? 39 : 14));
  }
  EXPECT_GT(old_pairs, 4) << "a pack writes its header, each record and the index";
}

// Seven records of ten full lines, one of them saved twice: packed, more than a buffer of the
// pack's scratch file holds.
LabelFile Wide() {
  std::vector<Copy> copies;
  for (char r = '1'; r <= '7'; ++r) {
    std::vector<std::string> body;
    for (char k = '0'; k <= '9'; ++k)
      body.push_back(std::string("Record ") + r + " line " + k + std::string(45, '.'));
    if (r == '4') copies.push_back({'U', "10", "60", {"older"}, ""});
    copies.push_back({'A', "10", "60", body, std::string("K") + r});
  }
  return Build(".LAB1143607020202010011210201ENG", copies, "001000");
}

// A pack killed at each of its steps in turn (a real SIGKILL to a child process): the next
// check of the file for opening finds the old pair or the packed pair whole, without the
// pack's files. Killed while it writes the packed data file, the pack leaves it empty or, for
// a file larger than the pack's buffer, part written.
TEST_F(FileCommands, PackKilledAtAnyStepLosesNothing) {
  for (const LabelFile& file : {Worked(), Wide()}) {
    const bool wide = file.data == Wide().data;
    SCOPED_TRACE(wide ? "the wide file" : "the worked file");
    const LabelFile packed = PackedPair(file);
    SetUp();
    Store("QVT/WORK", file);
    Select("C:\\QVT\\", "WORK");
    const std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), wide ? 7u : 3u);
    int old_pairs = 0, in_packed_data = 0, part_written = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 200) << "the pack never ended";
      SCOPED_TRACE(testing::Message() << "killed at step " << n);
      Store("QVT/WORK", file);
      Select("C:\\QVT\\", "WORK");
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        pc::dos::KillAtNthStep(n);
        script->Type("Y\r");
        Run(qvt::PackLabelFile);
        _exit(qvt::IndexLoaded ? 0 : 3);
      }
      int status = 0;
      waitpid(child, &status, 0);
      const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
      const std::string packed_data = ReadFile("QVT/WORK.$LB");
      if (killed && std::filesystem::exists(Host("QVT/WORK.$LB")) && packed_data != packed.data) {
        ++in_packed_data;
        part_written += !packed_data.empty();
        EXPECT_TRUE(packed.data.starts_with(packed_data));
      }
      Select("C:\\QVT\\", "WORK");
      EXPECT_EQ(Records(), records);
      EXPECT_EQ(PackLeftovers(Host("QVT"), "WORK"), std::vector<std::string>{});
      const LabelFile left{ReadFile("QVT/WORK.LBL"), ReadFile("QVT/WORK.IDX")};
      const bool old_pair = left.data == file.data && left.index == file.index;
      if (!killed) {
        EXPECT_FALSE(old_pair);
        break;
      }
      EXPECT_TRUE(old_pair || (left.data == packed.data && left.index == packed.index));
      old_pairs += old_pair;
    }
    EXPECT_GT(old_pairs, 4) << "a pack writes its header, each record and the index";
    EXPECT_GT(in_packed_data, wide ? 70 : 20) << "a kill at each write of the packed data";
    EXPECT_EQ(part_written > 0, wide) << "a buffer's worth reaches the disk before the commit";
  }
}

// What a pack stopped after each of its steps leaves on the disk (see packfile.cpp), found by
// start-up's selection of the file: the old pair before the packed data file took its place,
// the packed pair after, and none of the pack's files.
TEST_F(FileCommands, APackCutShortAtAnyStepIsFinishedWhenTheFileIsNextOpened) {
  // The shipped configuration has start-up select C:\QVT\ADDRESS.
  const LabelFile old_pair = Worked();
  Store("QVT/ADDRESS", old_pair);
  Select("C:\\QVT\\", "ADDRESS");
  const std::vector<std::string> records = Records();
  script->Type("Y\r");
  Run(qvt::PackLabelFile);
  ASSERT_EQ(Message(), MessageText(11));
  const LabelFile new_pair = {ReadFile("QVT/ADDRESS.LBL"), ReadFile("QVT/ADDRESS.IDX")};
  const std::string cut = new_pair.data.substr(0, new_pair.data.size() / 2);
  struct Case {
    const char* after;
    std::map<std::string, std::string> files;  // in C:\QVT
    bool packed;
  };
  const Case cases[] = {
      {"writing part of the packed data",
       {{"ADDRESS.LBL", old_pair.data}, {"ADDRESS.IDX", old_pair.index}, {"ADDRESS.$LB", cut}},
       false},
      {"step 1",
       {{"ADDRESS.LBL", old_pair.data},
        {"ADDRESS.IDX", old_pair.index},
        {"ADDRESS.$LB", new_pair.data}},
       false},
      {"step 2",
       {{"ADDRESS.LBL", old_pair.data},
        {"ADDRESS.$LB", new_pair.data},
        {"ADDRESS.$IX", old_pair.index}},
       false},
      {"writing part of the new index",
       {{"ADDRESS.LBL", old_pair.data},
        {"ADDRESS.$LB", new_pair.data},
        {"ADDRESS.$IX", old_pair.index},
        {"$-KURO-$.$IX", new_pair.index.substr(0, 30)}},
       false},
      {"step 3: the new index with the old data",
       {{"ADDRESS.LBL", old_pair.data},
        {"ADDRESS.IDX", new_pair.index},
        {"ADDRESS.$LB", new_pair.data},
        {"ADDRESS.$IX", old_pair.index}},
       false},
      {"step 4",
       {{"ADDRESS.LBL", new_pair.data},
        {"ADDRESS.IDX", new_pair.index},
        {"ADDRESS.$IX", old_pair.index}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    SetUp();
    for (const auto& [name, bytes] : c.files) WriteFile("QVT/" + name, bytes);
    qvt::StartUp();
    EXPECT_EQ(qvt::LabelName, "ADDRESS");
    const LabelFile& pair = c.packed ? new_pair : old_pair;
    EXPECT_EQ(ReadFile("QVT/ADDRESS.LBL"), pair.data);
    EXPECT_EQ(ReadFile("QVT/ADDRESS.IDX"), pair.index);
    EXPECT_EQ(PackLeftovers(Host("QVT"), "ADDRESS"), std::vector<std::string>{});
    EXPECT_EQ(Records(), records);
  }

  // The select command goes the same way. While the old index cannot be put back (the new
  // one is read-only), the new index and the old data are not opened together; once it can,
  // the old pair opens.
  SetUp();
  for (const auto& [name, bytes] : cases[4].files) WriteFile("QVT/" + name, bytes);
  const std::filesystem::path index = Host("QVT/ADDRESS.IDX");
  std::filesystem::permissions(index, std::filesystem::perms(0444));
  script->Type("C:\\QVT\\ADDRESS\r");
  Run(qvt::SelectLabelFile);
  std::filesystem::permissions(index, std::filesystem::perms(0644));
  EXPECT_EQ(Message(), MessageText(16));
  EXPECT_EQ(qvt::LabelName, "(no file)");
  EXPECT_EQ(ReadFile("QVT/ADDRESS.IDX"), new_pair.index);
  Select("C:\\QVT\\", "ADDRESS");
  EXPECT_EQ(Records(), records);
  EXPECT_EQ(ReadFile("QVT/ADDRESS.IDX"), old_pair.index);
  EXPECT_EQ(PackLeftovers(Host("QVT"), "ADDRESS"), std::vector<std::string>{});
}

}  // namespace

namespace {

// The sample label files shipped in the program directory.
class ShippedSamples : public FileCommands {
 protected:
  void SetUp() override {
    for (const char* name : {"ADDRESS", "CLUB", "OLDLIST"})
      for (const char* ext : {".LBL", ".IDX"}) {
        std::string file = std::string(name) + ext;
        std::string bytes = ReadShipped(file);
        ASSERT_FALSE(bytes.empty()) << file << " is built into data/";
        shipped[file] = bytes;
      }
    FileCommands::SetUp();
  }
  void Install() {
    for (const auto& [file, bytes] : shipped) WriteFile("QVT/" + file, bytes);
  }
  std::map<std::string, std::string> shipped;
};

TEST_F(ShippedSamples, QvtStartsWithTheAddressFileSelected) {
  Install();
  qvt::StartUp();
  EXPECT_EQ(qvt::LabelDir, "C:\\QVT\\");
  EXPECT_EQ(qvt::LabelName, "ADDRESS");
  std::vector<std::string> records = Records();
  ASSERT_GE(records.size(), 24u);
  int marked = 0;
  for (const std::string& r : records) marked += r.find("*|") != std::string::npos;
  EXPECT_GE(marked, 3);
  EXPECT_EQ(records.front(),
            "ADAMS|Mrs Helen Adams|14 Orchard Road|Little Haddon|Norfolk NR12 4JT||||||");
  EXPECT_EQ(records[1].substr(0, 6), "BAKER*");
}

// The format each sample's header holds is the one its source describes.
TEST_F(ShippedSamples, EachSampleBringsItsOwnFormat) {
  Install();
  struct Case {
    const char* name;
    std::vector<std::string> format;  // fields 2-7, 23, 24
  } cases[] = {
      {"ADDRESS", {"36", "07", "02", "02", "02", "01", "00", "1"}},
      {"CLUB", {"40", "05", "03", "01", "04", "02", "00", "2"}},
      {"OLDLIST", {"30", "04", "02", "01", "02", "01", "00", "1"}},
  };
  for (const Case& c : cases) {
    std::string filespec = std::string("C:\\QVT\\") + c.name;
    ASSERT_EQ(qvt::CheckLabelFile(filespec, qvt::kOpenLabelFile), 0) << c.name;
    qvt::ReadFileFormat();
    std::vector<std::string> format;
    for (int f : {2, 3, 4, 5, 6, 7, 23, 24}) format.push_back(qvt::FieldValues[size_t(f)]);
    EXPECT_EQ(format, c.format) << c.name;
  }
}

TEST_F(ShippedSamples, TheOlderSamplesOpenAndPackToTheCurrentVersion) {
  for (const char* name : {"CLUB", "OLDLIST"}) {
    SetUp();
    Install();
    Select("C:\\QVT\\", name);
    const std::vector<std::string> before = Records();
    ASSERT_FALSE(before.empty()) << name;
    script->Type("Y\r");
    Run(qvt::PackLabelFile);
    EXPECT_EQ(Message(), MessageText(11)) << name;
    const std::string data = ReadFile(std::string("QVT/") + name + ".LBL");
    EXPECT_EQ(data.substr(0, 7), ".LAB114") << name;
    EXPECT_EQ(data.find("\r\n"), 32u) << name;
    EXPECT_EQ(Records(), before) << name;
  }
}

}  // namespace
