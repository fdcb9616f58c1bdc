// The main menu: its screen, the bar of nine commands, their conditions and their dispatch.
#include "qvt/app/mainmenu.h"
#include "qvt/app/recordscreen.h"

#include "qvt/app/startup.h"
#include "console/machine.h"
#include "console/screen.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/records.h"
#include "qvt/printing/calibrate.h"
#include "qvt/printing/setup.h"
#include "qvt/state/state.h"
#include "qvt/ui/butthlr.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kFirstButton = 11, kLastButton = 19;
constexpr int16_t kEsc = 27;
constexpr int16_t kMsgKeyNotPossible = 3, kMsgSettingsInvalid = 9, kMsgHelpTip = 23,
                  kMsgNoLabelFile = 41;

enum Choice : int16_t {
  kInformation = 1,
  kSetup,
  kRecords,
  kPrinterTest,
  kSelect,
  kCreate,
  kPack,
  kImport,
  kQuit
};

// Row 25: text 5 and the selected file, always 34 characters of it.
void ShowStatusRow() {
  std::string file = LabelDir + LabelName;
  file.resize(34, ' ');
  console::PutText(UiText[5] + file, 25, 2, AttrText);
}

void DrawMainScreen() {
  CLRROWS(4, 24, AttrBackdrop);
  ShowStatusRow();
  SHOWHEAD(UiText[6]);
  PANEL(20, 3, 23, 79, 0, AttrPanel);
  console::PutText(UiText[7], 20, 5, AttrPanel);
  console::PutText(UiText[8], 20, 66, AttrPanel);
  ShowText(9, 21, 5, AttrPanel);
}

// The bar of buttons 11-19, starting on the button of the last choice; the choice 1-9.
int16_t ChooseCommand() {
  for (int16_t b = kFirstButton; b <= kLastButton; ++b) ButtonDefs[size_t(b)][5] = 1;
  HelpContext = 0;
  int16_t current = int16_t(HelpScreen + 10);
  HelpScreen = 1;
  DrawButtons(kFirstButton, kLastButton);
  int16_t first = kFirstButton, last = kLastButton, no_description = 0;
  BUTTHLR(first, last, current, no_description, MenuHotKeys);
  return int16_t(current - 10);
}

void InformationScreen() {
  SHOWHEAD(UiText[11]);
  HelpContext = 111;
  PANEL(6, 2, 13, 79, 13, AttrPanel);
  ShowText(15, 8, 6, AttrPanel);
  for (;;) {
    int16_t no_cursor = 0;
    GETKEY(no_cursor);
    if (KeyCode == kEsc) break;
    MsgNum = kMsgKeyNotPossible;
    DISPMSG();
  }
  console::FlushKeyboard();
  HelpContext = 0;
  MsgNum = kMsgHelpTip;
}

// The record screen needs a selected file that is still there and set-up values that passed
// their check. A file that has gone or gone bad is deselected and kept in field 26. False,
// with the message posted, when it cannot run.
bool RecordScreenAllowed() {
  if (LabelDir.empty()) {
    MsgNum = kMsgNoLabelFile;
  } else {
    std::string filespec = LabelDir + LabelName;
    int16_t message = CheckLabelFile(filespec, kOpenLabelFile);
    if (message != 0) {
      MsgNum = message;
      DeselectLabelFile();
    }
  }
  if (SettingsValid == 0) MsgNum = kMsgSettingsInvalid;
  return MsgNum == 0;
}

// Packing needs set-up values that passed their check and a selected file.
bool PackAllowed() {
  if (SettingsValid != -1) MsgNum = kMsgSettingsInvalid;
  if (LabelDir.empty()) MsgNum = kMsgNoLabelFile;
  return MsgNum == 0;
}

void RunCommand(int16_t choice) {
  switch (choice) {
    case kInformation:
      InformationScreen();
      break;
    case kSetup:
      SetupScreen();
      break;
    case kRecords:
      if (RecordScreenAllowed()) RecordScreen();
      break;
    case kPrinterTest:
      StatusSetup();
      break;
    case kSelect:
      SelectLabelFile();
      break;
    case kCreate:
      CreateLabelFile();
      break;
    case kPack:
      if (PackAllowed()) PackLabelFile();
      break;
    case kImport:
      ImportTextFile();
      break;
    case kQuit:
      LeaveProgram();
  }
  DISPMSG();
}

}  // namespace

void MainMenu() {
  for (;;) {
    DrawMainScreen();
    int16_t choice = ChooseCommand();
    CLRROWS(4, 24, AttrBackdrop);
    HelpContext = 0;
    HelpScreen = choice;
    RunCommand(HelpScreen);
  }
}

}  // namespace qvt
