// The program-wide variables and lists, and ResetGlobals.
#include "qvt/state/state.h"

#include "platform/errors.h"
#include "console/screen.h"
#include "qvt/state/filer.h"

namespace qvt {

// These lists have no elements until ResetGlobals sizes them, so it must run before
// ReadLanguageFile or a screen indexes them.
std::vector<std::string> UiText, MsgText;
// 0 when no message is pending, yet DISPMSG does not skip 0: it writes MsgText[0], the text of the
// entry that ended the message block.
int16_t MsgNum;
std::string RecordText, MonthNames;
std::vector<std::array<std::string, 2>> HelpIndex;
std::vector<FieldDef> FieldDefs;
std::vector<std::string> FieldValues;
// Keeps the length the file gave field 8, because ResetField lends it to fields 8-17 while it
// looks up a default.
int16_t LineFieldLength;
std::vector<std::array<int16_t, 6>> ButtonDefs;
std::vector<std::string> ButtonCaptions;

std::string CommandLine, ProgramDir, VersionText, VersionTag, CapitalsTable, CrLf, HelpFileName;
int16_t PrinterType, PrinterPort, QueueSegment, CursorScan;
int16_t NormFore, NormBack, MsgFore, MsgBack, HotFore;
int16_t AttrText, AttrField, AttrAccent, AttrNote, AttrPanel, AttrMark, AttrFrame, AttrBackdrop;
std::array<int16_t, 20> MenuParams;
std::vector<std::string> SchemeList;

int16_t ReadyStatus;
std::string SettingsBlock;
int16_t ConfigReserved;
std::string MenuHotKeys;

std::string LabelDir, LabelName;
int16_t CurrentRecord, RecordCount, SettingsValid;
std::vector<std::string> IndexKeys;
std::vector<int32_t> IndexAddresses;
int16_t SupersededCount, DeletedCount;
bool IndexLoaded, IndexDirty, OverflowFlag;
int16_t ReadOnlyReason;
LabelFormatRecord LabelFormat;

std::string KeyText;
// KeyCode is the first byte of KeyText plus 256 times the second: Up, read as 0 and 48h, gives
// 4800h.
int16_t KeyCode, CurRow, CurCol, CtrlEnterHit;

// A button bar sets HelpContext to 100 * HelpScreen + button, so button 5 on screen 2 gives 205.
int16_t HelpContext, HelpActive, HelpScreen;
std::array<std::string, 2> HelpCaptions;
std::string LastFileName;
int16_t PrintFault;

std::vector<std::string> BlockRows;
int16_t BlockFull;

void ResetGlobals() {
  UiText.assign(kTexts, {});
  MsgText.assign(kMessages, {});
  MsgNum = 0;
  RecordText.clear();
  MonthNames.clear();
  HelpIndex.assign(kHelpTopics, {});
  FieldDefs.assign(kFields, {});
  FieldValues.assign(kFields, {});
  LineFieldLength = 0;
  // Zeroed definitions have width 0, for which ShownText returns an empty caption.
  ButtonDefs.assign(kButtons, {});
  ButtonCaptions.assign(kButtons, {});

  CommandLine.clear();
  ProgramDir.clear();
  VersionText.clear();
  VersionTag.clear();
  CapitalsTable.clear();
  CrLf.clear();
  HelpFileName.clear();
  PrinterType = PrinterPort = QueueSegment = CursorScan = 0;
  NormFore = NormBack = MsgFore = MsgBack = HotFore = 0;
  AttrText = AttrField = AttrAccent = AttrNote = AttrPanel = AttrMark = AttrFrame = AttrBackdrop =
      0;
  MenuParams.fill(0);
  SchemeList.clear();

  ReadyStatus = 0;
  SettingsBlock.clear();
  ConfigReserved = 0;
  MenuHotKeys.clear();

  LabelDir.clear();
  LabelName.clear();
  CurrentRecord = RecordCount = SettingsValid = 0;
  // One element more than the limit, so that record 300 can stand at index 300.
  IndexKeys.assign(kMaxRecords + 1, {});
  IndexAddresses.assign(kMaxRecords + 1, 0);
  SupersededCount = DeletedCount = 0;
  IndexLoaded = IndexDirty = OverflowFlag = false;
  ReadOnlyReason = 0;
  LabelFormat = {};

  KeyText.clear();
  KeyCode = CurRow = CurCol = CtrlEnterHit = 0;

  HelpContext = HelpActive = HelpScreen = 0;
  HelpCaptions = {};
  LastFileName.clear();
  PrintFault = 0;

  // Left without elements, unlike the sized lists, so StoreAt here raises 9 until the list is
  // sized.
  BlockRows.clear();
  BlockFull = 0;

  console::ResetScreenState();  // a new program detects its display adapter afresh
  ForgetSlots();
}

// The bound is the list's current size: UiText with 201 elements takes 200 and refuses 201.
// ReadNumbered ignores the result.
bool StoreAt(std::vector<std::string>& list, int n, const std::string& text) {
  if (n < 0 || size_t(n) >= list.size()) {
    pc::RaiseError(pc::kErrSubscript);
    return false;
  }
  list[size_t(n)] = text;
  return true;
}

}  // namespace qvt
