// The set-up screen: the form of the label format and the program options, the full check as
// it is left, and the two questions that save the values.
#include "qvt/printing/setup.h"

#include <string>

#include "console/machine.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/filecmds.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/storeformat.h"
#include "qvt/state/config.h"
#include "qvt/state/lab7file.h"
#include "qvt/state/state.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/screen.h"
#include "qvt/ui/window.h"

namespace qvt {

namespace {

constexpr int16_t kMsgSettingsInvalid = 9;
constexpr int16_t kSaveConfigField = 25, kSaveFileField = 40;
constexpr int16_t kYes = 1;

bool AskYes(int16_t field) {
  ResetField(field);
  return ANSWER2(field, UiText[40]) == kYes;
}

// The window of the two questions: the values as the defaults in QVT.CFG, and the label format
// in the selected label file. Their outcome stays pending for the main menu to show.
void SaveSettings() {
  WINDOW(4, 47, 19, 76, AttrMark, 3, AttrFrame);
  ShowText(35, 5, 49, AttrMark);
  const std::string block = BuildLayoutBlock();
  if (AskYes(kSaveConfigField)) SaveSettingsBlock(block);
  if (LabelName != UiText[4]) {
    ShowText(45, 13, 49, AttrMark);
    std::string filespec = LabelDir + LabelName;
    int16_t message = CheckLabelFile(filespec, kOpenLabelFile);
    if (message != 0) {
      MsgNum = message;
      DeselectLabelFile();
    } else if (int16_t reason = HoldLabelFile(); reason != 0) {
      MsgNum = reason;  // the file may only be read here, or another program is changing it
    } else {
      if (AskYes(kSaveFileField)) StoreFormatInFile(block);
      UnlockLabelFile();
    }
  }
  CLOSEWIN();
  console::FlushKeyboard();
}

}  // namespace

void SetupScreen() {
  SHOWHEAD(UiText[21]);
  PANEL(21, 3, 24, 79, 23, AttrPanel);
  ShowText(25, 22, 5, AttrPanel);
  ShowText(27, 5, 2, AttrText);
  ShowText(113, 5, 43, AttrText);
  DISPFLD2(2, 7);
  DISPFLD2(23, 24);
  DISPFLD2(41, 44);
  DISPFLD2(46, 46);
  SetupEntry();
  HelpContext = 610;
  if (!ValidateSettings()) {
    SettingsValid = 0;
    MsgNum = kMsgSettingsInvalid;
    return;
  }
  SettingsValid = -1;
  SaveSettings();
}

}  // namespace qvt
