// The label program coming up: the order of start-up, what it reads, what it draws, and how
// it ends when something it needs is missing.
#include "qvt/app/startup.h"

#include <gtest/gtest.h>

#include <array>

#include "fixture.h"
#include "langfile.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/mcb.h"
#include "platform/mcb_chain.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "prqueue/queueblock.h"
#include "prqueue/resident.h"
#include "console/screen.h"
#include "qvt/state/state.h"
#include "screen_reader.h"

namespace {

using qvttest::LangFile;

// Scheme 0 for monochrome screens, schemes 1-9 in colour: 14 two-digit colours and C15.
const char* const kSchemes[10] = {
    "0700070015000700070015000700112", "1501140014011300140115011400031",
    "1502140014021300140215021400031", "1503140014031300140315031400031",
    "1504140014041300140415041400031", "1505140014051300140515051400031",
    "1506140014061300140615061400031", "1507140014071300140715071400031",
    "1508140014081300140815081400031", "1509140014091300140915091400031"};

class StartUp : public qvttest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    script = &pc::UseHeadless();
    // The fatal report blanks the screen after its key: keep the screen as the key found it.
    pc::kbd::SetKeyHook([this](const pc::kbd::KeyEvent&) {
      for (int row = 1; row <= 25; ++row) report[size_t(row)] = Row(row);
      return false;
    });
  }

  // QVT.CFG with a last file, the ready status and a settings block.
  void WriteConfig(const std::string& settings, const std::string& last_file = "") {
    std::string name = last_file;
    name.resize(55, ' ');
    std::string cfg = "\"" + name + "\"\r\n\"144000000000\"\r\n\"" + settings + "\"\r\n0\r\n";
    for (const char* scheme : kSchemes) cfg += "\"" + std::string(scheme) + "\"\r\n";
    cfg += "\"ISDPMCKIQ\"\r\n";
    WriteFile("QVT/QVT.CFG", cfg);
  }

  // Runs start-up; the exit code when it ended the program, else -1.
  int Start() {
    try {
      qvt::StartUp();
      return -1;
    } catch (const pc::ProgramExit& e) {
      return e.code;
    }
  }

  static std::string Row(int row) { return qvttest::ScreenRow(row); }

  pc::Headless* script = nullptr;
  std::array<std::string, 26> report;
};

// Width 36, 5 lines, margin 0, gaps 1 and 2, 1 copy, style 0, 1 across; scheme 3, no queue,
// LPT1, time-out 20, reserved 1, English.
const std::string kSettings =
    "36"
    "05"
    "00"
    "01"
    "02"
    "01"
    "00"
    "1"
    "3"
    "2"
    "1"
    "020"
    "1"
    "ENG";

TEST_F(StartUp, DrawsTheTitleAndHeaderFromTheLanguageFileAndFillsTheForm) {
  WriteConfig(kSettings);
  LangFile lang;
  lang.texts = {"004<none>", "019Goodbye", "040YN", "134Printer on LPT1 off", "000"};
  lang.messages = {"41No label file selected", "48No wildcards here", "00"};
  WriteFile("QVT/QVT44.DIC", lang.Bytes());
  pc::SetCommandTail("  /lj /m5");
  ASSERT_EQ(Start(), -1);
  EXPECT_EQ(Row(1).substr(0, 6), "Labels");
  EXPECT_EQ(Row(1).substr(62, 14), "1.14 16 APR 93");
  EXPECT_EQ(Row(3).substr(1, 4), "Main");
  EXPECT_EQ(qvt::CommandLine, "/LJ /M5");
  EXPECT_EQ(qvt::PrinterType, 1);
  EXPECT_EQ(qvt::ProgramDir, "C:\\QVT\\");
  EXPECT_EQ(qvt::ReadyStatus, 144);
  EXPECT_EQ(qvt::UiText[134], "Printer on LPT1 off");
  // No last file: nothing is selected, and nothing to complain about.
  EXPECT_EQ(qvt::LabelName, "<none>");
  EXPECT_EQ(qvt::LabelDir, "");
  EXPECT_EQ(Row(3).substr(31), std::string(49, ' '));  // after the header text
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(pc::mem::PeekByte(0x40, 0x78), 20);  // the time-out of the settings
}

TEST_F(StartUp, GermanSettingsReadTheGermanLanguageFile) {
  WriteConfig(kSettings.substr(0, 22) + "GER");
  LangFile german;
  german.title = {"\"Etiketten\""};
  WriteFile("QVT/QVT49.DIC", german.Bytes());
  ASSERT_EQ(Start(), -1);
  EXPECT_EQ(Row(1).substr(0, 9), "Etiketten");
}

TEST_F(StartUp, UnderOldDosTheFilesAreLookedForInTheCurrentDirectory) {
  pc::Machine().dos_version = 211;
  WriteConfig(kSettings);
  WriteFile("QVT/QVT44.DIC", LangFile().Bytes());
  ASSERT_EQ(Start(), -1);
  EXPECT_EQ(qvt::ProgramDir, "C:");
  EXPECT_EQ(Row(1).substr(0, 6), "Labels");
}

// The file is not there, or its whole directory is not (the drive is).
TEST_F(StartUp, AMissingConfigurationEndsWithTheReportOfItsName) {
  for (bool without_directory : {false, true}) {
    SCOPED_TRACE(without_directory ? "no C:\\QVT" : "no QVT.CFG");
    SetUp();
    if (without_directory) std::filesystem::remove_all(Host("QVT"));
    script->Pause(20).Key(pc::keys::kEnter);  // after the sound of the report
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(report[11].substr(21, 26), "Can't find: C:\\QVT\\QVT.CFG");
  }
}

TEST_F(StartUp, FaultyLanguageFilesEndWithTheirErrorCode) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* report;
  } cases[] = {
      {"ends early", LangFile::Join(LangFile().Lines(), 30), "Error: 62 at: 0"},
      {"message 56",
       [] {
         LangFile l;
         l.messages = {"56Too far", "00"};
         return l.Bytes();
       }(),
       "Error: 9 at: 0"},
  };
  for (const Case& c : cases) {
    SetUp();
    WriteConfig(kSettings);
    WriteFile("QVT/QVT44.DIC", c.bytes);
    script->Pause(20).Key(pc::keys::kEnter);  // after the sound of the report
    EXPECT_EQ(Start(), 1) << c.what;
    EXPECT_EQ(report[10].substr(21, std::string(c.report).size()), c.report) << c.what;
  }
}

TEST_F(StartUp, TooLittleMemoryRefusesToStart) {
  EXPECT_FALSE(qvt::EnoughMemory(103999));
  EXPECT_TRUE(qvt::EnoughMemory(104000));
  // Leave 6499 paragraphs (103984 bytes) obtainable, then 6500 (104000 bytes).
  for (uint16_t left : {uint16_t(6499), uint16_t(6500)}) {
    SetUp();
    WriteConfig(kSettings);
    WriteFile("QVT/QVT44.DIC", LangFile().Bytes());
    uint16_t take = uint16_t(pc::mcb::LargestFree() - left - 1);
    ASSERT_NE(pc::mcb::Allocate(take), 0);
    ASSERT_EQ(pc::mcb::LargestFree(), left);
    int code = Start();
    if (left == 6499) {
      EXPECT_EQ(code, 1);
      EXPECT_EQ(Row(23).substr(1, 39), "Sorry, you need at least 256 KB memory.");
    } else {
      EXPECT_EQ(code, -1);
    }
  }
}

TEST_F(StartUp, ColourSchemes) {
  struct Case {
    pc::Adapter adapter;
    char digit;
    int16_t norm_fore, hot_fore, backdrop;
  } cases[] = {
      // Mode 7: scheme 0 unchanged, whatever the digit.
      {pc::Adapter::Mda, '3', 7, 7, 112},
      // Colour: the digit picks the scheme; scheme 0 gets colour 15 at positions 13-14.
      {pc::Adapter::VgaColour, '0', 7, 15, 112},
      {pc::Adapter::VgaColour, '3', 15, 13, 31},
      {pc::Adapter::VgaColour, ' ', 7, 15, 112},
  };
  for (const Case& c : cases) {
    SetUp();
    pc::Machine().adapter = c.adapter;
    pc::video::Reset();
    console::ResetScreenState();
    std::string settings = kSettings;
    settings[15] = c.digit;
    WriteConfig(settings);
    WriteFile("QVT/QVT44.DIC", LangFile().Bytes());
    ASSERT_EQ(Start(), -1);
    EXPECT_EQ(qvt::NormFore, c.norm_fore) << int(c.adapter) << c.digit;
    EXPECT_EQ(qvt::HotFore, c.hot_fore) << int(c.adapter) << c.digit;
    EXPECT_EQ(qvt::AttrBackdrop, c.backdrop) << int(c.adapter) << c.digit;
  }
}

TEST_F(StartUp, ALastFileThatIsGoneIsDeselectedWithItsMessage) {
  WriteConfig(kSettings, "C:\\LABELS\\GONE");
  WriteFile("LABELS/KEEP.TXT", "");
  LangFile lang;
  lang.texts = {"004<none>", "040YN", "000"};
  lang.messages = {"29Label file not found", "00"};
  WriteFile("QVT/QVT44.DIC", lang.Bytes());
  ASSERT_EQ(Start(), -1);
  EXPECT_EQ(qvt::LabelName, "<none>");
  EXPECT_EQ(qvt::LabelDir, "");
  EXPECT_EQ(qvt::FieldValues[26].substr(0, 14), "C:\\LABELS\\GONE");
  EXPECT_EQ(Row(3).substr(29, 20), "Label file not found");
}

// A name that is no file name (too long, with a blank, or no name at all) selects nothing and
// says so; the name waits in the Open field to be put right.
TEST_F(StartUp, ALastFileNameThatIsNoFileNameSelectsNoneWithMessage17) {
  for (const std::string name : {"C:\\QVT\\ADDRESSBOOK", "C:\\QVT\\MY FILE", "C:\\QVT\\"}) {
    SCOPED_TRACE(name);
    SetUp();
    WriteConfig(kSettings, name);
    LangFile lang;
    lang.texts = {"004<none>", "040YN", "000"};
    lang.messages = {"17Not a valid file name", "00"};
    WriteFile("QVT/QVT44.DIC", lang.Bytes());
    ASSERT_EQ(Start(), -1);
    EXPECT_EQ(qvt::LabelDir + qvt::LabelName, "<none>");
    EXPECT_EQ(qvt::FieldValues[26].substr(0, name.size()), name);
    EXPECT_EQ(Row(3).substr(29, 22), "Not a valid file name ");
    EXPECT_TRUE(errors.empty());
  }
}

// The print queue is looked for only when the settings ask for it; asked for and not found,
// message 52 says that printing goes straight to the port.
TEST_F(StartUp, TheResidentQueueIsLookedForWhenTheSettingsAskForIt) {
  struct Case {
    char use_queue;
    bool resident;
    bool found;
    int16_t message;
  } cases[] = {{'1', true, true, 0}, {'1', false, false, 52}, {'2', true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.use_queue) + (c.resident ? " with a queue" : " without"));
    SetUp();
    uint16_t queue = 0;
    if (c.resident) {
      uint16_t psp = pc::mcb::chain::ClaimProgram(prqueue::kProgramParagraphs, "PRQUEUE");
      queue = prqueue::DataSegment(psp);
      prqueue::SetUpQueueBlock(queue, "", 0);
      prqueue::PlaceResident(psp);
    }
    std::string settings = kSettings;
    settings[16] = c.use_queue;
    WriteConfig(settings);
    WriteFile("QVT/QVT44.DIC", LangFile().Bytes());
    ASSERT_EQ(Start(), -1);
    EXPECT_EQ(qvt::QueueSegment, c.found ? int16_t(queue) : 0);
    EXPECT_EQ(qvt::MsgNum, c.message);
  }
}

// The port and time-out of the settings: the time-out goes into the BIOS byte of the chosen
// port, text 134 names that port, and leaving the program puts the byte back as it found it.
TEST_F(StartUp, SettingsChooseThePrinterPortAndItsTimeOutUntilTheProgramEnds) {
  for (char digit : {'1', '2'}) {
    SCOPED_TRACE(digit);
    SetUp();
    const uint16_t port = digit == '1' ? 1 : 2;
    const uint16_t offset = port == 1 ? 0x78 : 0x79, other = port == 1 ? 0x79 : 0x78;
    std::string settings = kSettings;
    settings.replace(17, 4, std::string(1, digit) + "045");
    WriteConfig(settings);
    LangFile lang;
    lang.texts = {"004<none>", "019Goodbye", "040YN", "134Printer at LPT1 not ready", "000"};
    WriteFile("QVT/QVT44.DIC", lang.Bytes());
    pc::mem::PokeByte(0x40, 0x78, 33);
    pc::mem::PokeByte(0x40, 0x79, 34);
    const uint8_t before = pc::mem::PeekByte(0x40, offset),
                  other_before = pc::mem::PeekByte(0x40, other);

    ASSERT_EQ(Start(), -1);
    EXPECT_EQ(qvt::PrinterPort, port);
    EXPECT_EQ(pc::mem::PeekByte(0x40, offset), 45);
    EXPECT_EQ(pc::mem::PeekByte(0x40, other), other_before);
    EXPECT_EQ(qvt::UiText[134], "Printer at LPT" + std::to_string(port) + " not ready");

    int code = -1;
    try {
      qvt::LeaveProgram();
    } catch (const pc::ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(pc::mem::PeekByte(0x40, offset), before);
  }
}

// The list window's colours: fixed ones around the panel and field attributes, the monochrome
// row on a screen without colour.
TEST_F(StartUp, MenuColoursFollowTheAdapter) {
  struct Case {
    pc::Adapter adapter;
    std::array<int16_t, 8> params;
  } cases[] = {
      {pc::Adapter::VgaColour, {48, 0x1E, 0x1E, 52, 0x70, 64, 30, 13}},
      {pc::Adapter::Mda, {112, 112, 0x1E, 112, 0x70, 80, 7, 13}},
  };
  for (const Case& c : cases) {
    SetUp();
    pc::Machine().adapter = c.adapter;
    pc::video::Reset();
    console::ResetScreenState();
    qvt::AttrPanel = 0x1E;
    qvt::AttrField = 0x70;
    qvt::SetMenuColours();
    EXPECT_EQ(qvt::MenuParams[10], console::AdapterType()) << int(c.adapter);
    for (size_t i = 0; i < 8; ++i)
      EXPECT_EQ(qvt::MenuParams[11 + i], c.params[i]) << int(c.adapter) << " " << i;
  }
}

}  // namespace
