// The printer status calibration: reading the status byte of the ready printer, and storing it
// as the value that tells the program the printer is ready.
#include "qvt/printing/calibrate.h"

#include <string>

#include "platform/tty.h"
#include "console/machine.h"
#include "console/screen.h"
#include "qvt/state/config.h"
#include "qvt/state/state.h"
#include "qvt/ui/answer2.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/fields.h"
#include "qvt/ui/getkey.h"
#include "qvt/ui/screen.h"

namespace qvt {

namespace {

constexpr int16_t kEsc = 27, kFirstAnswer = 1;
constexpr int16_t kMsgCancelled = 7, kMsgDone = 11;
constexpr int16_t kStartField = 18, kStoreField = 32;

// The answer field starts from its default: ResetField, as GETFLD alone would count the label
// line fields at the label width and cut another field's text.
bool FirstAnswer(int16_t field, const std::string& letters) {
  ResetField(field);
  std::string answers = letters;
  return ANSWER2(field, answers) == kFirstAnswer;
}

// Reads the status once the user has readied the printer, and asks whether to keep it: the
// result message.
int16_t Measure() {
  if (!FirstAnswer(kStartField, UiText[93])) return kMsgCancelled;
  CLRROWS(5, 24, AttrBackdrop);
  ShowText(94, 5, 2, AttrText);
  int16_t no_cursor = 0;
  GETKEY(no_cursor);
  if (KeyCode == kEsc) return kMsgCancelled;
  // The printer is given time to settle after being switched on or put on line.
  console::PutText(UiText[96], 8, 2, AttrText);
  DSPDIMND(8, int16_t(UiText[96].size() + 2), 5);
  ReadyStatus = console::PrinterStatus(PrinterPort);
  console::PutText(UiText[97] + " " + std::to_string(ReadyStatus), 8, 57, AttrText);
  pc::tty::PutChar(7);
  console::PutText(UiText[107], 12, 2, AttrText);
  if (!FirstAnswer(kStoreField, UiText[40])) return kMsgCancelled;
  MsgNum = 0;
  SaveReadyStatus(ReadyStatus);
  return MsgNum != 0 ? MsgNum : kMsgDone;
}

}  // namespace

void StatusSetup() {
  SHOWHEAD(UiText[82]);
  HelpContext = 410;
  PANEL(6, 2, 16, 79, 0, AttrPanel);
  console::PutText(UiText[12], 6, 5, AttrPanel);
  CENTRE(UiText[84], 6, AttrPanel);
  console::PutText(UiText[85], 6, 66, AttrPanel);
  ShowText(86, 8, 6, AttrPanel);
  console::PutText(UiText[92], 15, 6, AttrPanel);
  const int16_t saved = ReadyStatus;
  int16_t result = Measure();
  if (result == kMsgCancelled) ReadyStatus = saved;
  MsgNum = result;
}

}  // namespace qvt
