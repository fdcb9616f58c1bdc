// Start-up in its fixed order of steps, from the command line to the first screen.
#include "qvt/app/startup.h"
#include "qvt/app/reset.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/records.h"

#include <algorithm>
#include <iterator>

#include "common/queueblock.h"
#include "console/files.h"
#include "console/machine.h"
#include "console/screen.h"
#include "console/strings.h"
#include "platform/errors.h"
#include "platform/mcb.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/tty.h"
#include "qvt/app/fatal.h"
#include "qvt/app/mainmenu.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/labelstore.h"
#include "qvt/printer/finddxa.h"
#include "qvt/printer/printer.h"
#include "qvt/state/clipboard.h"
#include "qvt/state/config.h"
#include "qvt/state/language.h"
#include "qvt/state/rndmsg.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/rdef2.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

// Brings the label program from a bare machine to the point where the main menu can draw itself.
// StartUp runs the steps in order, and they hand results on through the shared globals: the
// command line and SettingsBlock steer the printer, colours and language, and the language file
// supplies texts that later steps use. Problems with the last label file or the print queue only
// post a message, while too little memory ends the program.
constexpr int16_t kMsgInvalidName = 17;
constexpr int16_t kMsgQueueNotLoaded = 52;

// The small accented letters of code page 437 and the capitals the form's capitals-only
// fields turn them into.
const std::string kCapitals =
    "\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x91\x93\x94\x95\x96\x97\x98"
    "\xA0\xA1\xA2\xA3\xA4"
    "\x9A\x90"
    "A\x8E"
    "A\x8F\x80"
    "EEEIII\x92"
    "O\x99"
    "OUUYAIOU\xA5";

// Cuts a field out of the settings by its zero-based position. A block that ends too early gives a
// shorter or empty text instead of an exception, so callers compare or parse without checking the
// length.
std::string Settings(size_t pos, size_t width) {
  return pos < SettingsBlock.size() ? SettingsBlock.substr(pos, width) : std::string();
}

bool IsColourScreen(int16_t adapter) {
  return adapter == 3 || adapter == 5 || adapter == 7;
}

void CheckMemory() {
  // LargestFree counts paragraphs of 16 bytes: 6500 of them are exactly the 104000 bytes needed,
  // 6499 (103984 bytes) are too few.
  int32_t obtainable = int32_t(pc::mcb::LargestFree()) * 16;
  if (EnoughMemory(obtainable)) return;
  const std::string sorry = "Sorry, you need at least 256 KB memory.";
  console::PutText(sorry, 23, 2, 255);
  pc::SetLastWords(sorry);
  pc::Exit(1);
}

void ReadCommandLine() {
  std::string tail = pc::CommandTail();
  // With no options at all the search gives npos, which is cut to the tail's length, so the whole
  // tail goes.
  tail.erase(0, std::min(tail.find_first_not_of(' '), tail.size()));
  // Capitals let ApplySettings find /LJ however it was typed.
  CommandLine = console::Capitals(tail);
}

// The texts and values the program holds itself, before any file is read.
void SetBuiltInTexts() {
  // The literal is split after the \x07 because a hex escape takes in every hex digit that
  // follows, and the C and a of "Can't" are such digits.
  std::string missing =
      "\x07"
      "Can't find file:";
  missing.resize(48, ' ');
  MsgText[1] = missing;
  // A drive that is not ready can stop the reading of the files themselves: the error handler
  // shows this message, in the screen's first colours, until the files give their own.
  std::string not_ready = "The drive is not ready or does not exist";
  not_ready.resize(50, ' ');
  MsgText[20] = not_ready;
  MsgFore = 7;
  MsgBack = 0;
  VersionText = "1.14 16 APR 93";
  VersionTag = ".LAB114";
  CapitalsTable = kCapitals;
  CrLf = "\r\n";
  HelpFileName = ProgramDir + "QVT44.HLP";
  // PackAllowed accepts only -1 here, and RecordScreenAllowed refuses 0.
  SettingsValid = -1;
  CurrentRecord = 1;
  RecordCount = 0;
  HelpContext = 0;
  SeedRandom(uint32_t(console::ReadTicks()));  // a different tip each time the program starts
}

// Selects the selected file of the configuration once more, or no file when it is gone or
// its name is no file name; the name is left in the Open field either way.
void ReselectLastFile() {
  if (LabelName.empty()) {  // none was selected
    LabelName = UiText[4];
    return;
  }
  // Stands when LabelDir is empty; otherwise the result of the check replaces it, and 0 means the
  // file can be used.
  int16_t message = kMsgInvalidName;
  if (!LabelDir.empty()) {  // else the configuration refused the name
    std::string filespec = LabelDir + LabelName;
    message = CheckLabelFile(filespec, kOpenLabelFile);
    if (message == 0) {
      ReadFileFormat();
      return;
    }
  }
  MsgNum = message;
  DISPMSG();
  DeselectLabelFile();
}

void SetPrinterPort() {
  PrinterPort = 1;
  int16_t floppies = 0, printers = 0, serial = 0;
  console::EquipmentCounts(floppies, printers, serial);
  // Port 2 needs both the setting and a second printer in the equipment count; anything else stays
  // on port 1. The port is settled first because the time-out below is set for it.
  if (Settings(17, 1) == "2" && printers > 1) PrinterPort = 2;
  int16_t timeout = console::ParseNumber(Settings(18, 3));
  // A value outside 1 to 255, such as 300 from the three-character field, leaves the port's
  // time-out as it is.
  if (timeout >= 1 && timeout <= 255) SetPrinterTimeout(PrinterPort, timeout);
}

}  // namespace

bool EnoughMemory(int32_t obtainable_bytes) {
  return obtainable_bytes >= kMemoryNeeded;
}

std::string ProgramDirectory() {
  std::string drive(1, char(console::CurrentDrive()));
  // DOS before 3.00 does not tell a program its own path. "C:" without a backslash makes file
  // names relative to that drive's current directory.
  if (console::DosVersion() < 300) return drive + ":";
  std::string path = console::ProgramPath();
  if (path.find(':') == std::string::npos) path = drive + ":" + path;
  size_t slash = path.rfind('\\');
  // Keeps the trailing backslash, so file names can be appended directly: C:\QVT\QVT.EXE gives
  // C:\QVT\.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void SelectColourScheme() {
  auto number = [](const std::string& scheme, size_t pos, size_t width) {
    return console::ParseNumber(pos < scheme.size() ? scheme.substr(pos, width) : std::string());
  };
  // Makes every digit from 0 to 9 a valid index, even if the configuration held fewer schemes; the
  // added ones are empty.
  SchemeList.resize(10);
  size_t index = 0;
  // The BIOS keeps the current video mode at 0040:0049, and 7 is monochrome text. That mode uses
  // scheme 0 as configured, whatever the settings say.
  if (pc::mem::PeekByte(0x40, 0x49) != 7) {
    std::string& mono = SchemeList[0];
    if (mono.size() < 14) mono.resize(14, ' ');
    // Characters 12 and 13 are read below as c[7], so scheme 0 gets 15 as its HotFore. The resize
    // before it keeps replace within the string.
    mono.replace(12, 2, "15");
    int16_t digit = console::ParseNumber(Settings(15, 1));
    index = digit >= 0 && digit <= 9 ? size_t(digit) : 0;
  }
  const std::string& s = SchemeList[index];
  int16_t c[16];
  for (size_t i = 1; i <= 14; ++i) c[i] = number(s, 2 * (i - 1), 2);
  // Fourteen two-character numbers fill positions 0 to 27. The fifteenth has three characters
  // because it is a whole attribute, not one half of a colour pair.
  c[15] = number(s, 28, 3);

  NormFore = c[1];
  NormBack = c[2];
  pc::tty::SetAttribute(uint8_t(console::ColourAttr(c[1], c[2])));
  pc::tty::ClearScreen();
  CursorScan = [] {
    int16_t a = console::AdapterType();
    return int16_t(a == 3 || a == 5 || a == 10 ? 7 : 12);
  }();
  ShowCursor(false);
  MsgFore = c[3];
  MsgBack = c[4];
  HotFore = c[7];
  AttrBackdrop = c[15];
  AttrText = console::ColourAttr(c[1], c[2]);
  AttrField = console::ColourAttr(c[3], c[4]);
  AttrAccent = console::ColourAttr(c[5], c[6]);
  AttrNote = console::ColourAttr(c[7], c[8]);
  AttrPanel = console::ColourAttr(c[9], c[10]);
  AttrMark = console::ColourAttr(c[11], c[12]);
  AttrFrame = console::ColourAttr(c[13], c[14]);
}

// Relies on AttrPanel and AttrField, so it has to follow SelectColourScheme. The adapter goes into
// MenuParams[10] and the eight chosen values into 11 to 18.
void SetMenuColours() {
  int16_t adapter = console::AdapterType();
  const int16_t colour[] = {48,        AttrPanel, AttrPanel, 52,
                            AttrField, 64,        30,        int16_t(adapter == 5 ? 7 : 13)};
  const int16_t mono[] = {112, 112, AttrPanel, 112, AttrField, 80, 7, 13};
  const int16_t(&chosen)[8] = IsColourScreen(adapter) ? colour : mono;
  MenuParams[10] = adapter;
  std::copy(std::begin(chosen), std::end(chosen), MenuParams.begin() + 11);
}

void ApplySettings() {
  PrinterType = CommandLine.find("/LJ") != std::string::npos ? 1 : 0;
  SetPrinterPort();
}

namespace {

// Steps 5-7: where the program's files are, the texts it holds itself, the configuration.
void ReadProgramFiles() {
  ProgramDir = ProgramDirectory();  // 5
  SetBuiltInTexts();                // 6
  ReadConfig();                     // 7
}

void ReadLanguage() {  // 14
  std::string language = Settings(22, 3) == "GER" ? "QVT49" : "QVT44";
  ReadLanguageFile(ProgramDir + language + ".DIC");
}

// Step 17: the layout fields from the language file's defaults, then from the settings.
void SetLayoutFields() {
  for (int16_t f = 2; f <= 7; ++f) GETFLD(f);
  for (int16_t f : {23, 24, 26, 41, 42, 43, 44, 45, 46}) ResetField(f);
  SettingsToFields(SettingsBlock);
}

// Step 19's line fields: as wide as a label of the format in force.
void FitLabelLines() {
  for (int16_t f = 8; f <= 17; ++f) {
    FieldDefs[size_t(f)].length = LabelFormat.LabelWidth;
    GETFLD(f);
  }
}

void LookForQueue() {  // 21
  if (Settings(16, 1) != "1") return;
  QueueSegment = int16_t(FindQueue(std::string(common::ResidentId)));
  if (QueueSegment == 0) MsgNum = kMsgQueueNotLoaded;  // printing goes straight to the port
}

}  // namespace

void StartUp() {
  ResetState();                              // 1
  pc::SetErrorHandler(FatalErrorHandler);    // 2
  CheckMemory();                             // 3
  ReadCommandLine();                         // 4
  ReadProgramFiles();                        // 5-7
  SelectColourScheme();                      // 8
  SchemeList.clear();                        // 9
  SetMenuColours();                          // 10
  ApplySettings();                           // 11-13
  ReadLanguage();                            // 14
  LoadBlockClipboard();                      // 15
  HelpCaptions = {UiText[12], UiText[132]};  // 16
  SetLayoutFields();                         // 17
  ReselectLastFile();                        // 18
  // A killed import leaves its scratch files; a killed pack's are seen to by the selection.
  RemoveCutShortScratch(ProgramDir);
  ApplyLayout();
  FitLabelLines();  // 19
  for (int b = 1; b < kButtons; ++b) ButtonDefs[size_t(b)][5] = 1;
  console::NumLockOff();  // 20
  KEYTRAPS();
  LookForQueue();                // 21
  if (UiText[134].size() >= 15)  // 22
    UiText[134].replace(11, 4, "LPT" + std::to_string(PrinterPort));
  HelpScreen = 1;  // 23
  console::BlankRect(4, 1, 25, 80, AttrBackdrop);
}

void StartWithoutScreen(bool laserjet, const std::function<void(const std::string&)>& say_fatal) {
  ResetState();
  pc::SetErrorHandler(FatalErrorLine(say_fatal));
  // CommandLine stays empty: the program's own words are no switches of QVT, and a path such
  // as /media/vol/labels would read as /M and /V, which change the LaserJet's set-up.
  ReadProgramFiles();
  SchemeList.clear();
  PrinterType = laserjet ? 1 : 0;
  SetPrinterPort();
  ReadLanguage();
  SetLayoutFields();
  // The file to work on is the caller's to select; none is until then.
  LabelName = UiText[4];
  LabelDir.clear();
  ApplyLayout();
  FitLabelLines();
  LookForQueue();
}

}  // namespace qvt
