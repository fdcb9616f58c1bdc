// The label program's program-wide variables and lists, as start-up creates them. Lists keep
// their element 0; the program numbers entries from 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvt {

// One field of the global form: where it stands, how long it is, how it is edited.
struct FieldDef {
  int16_t row = 0, col = 0, length = 0, flags = 0, day = 0;
};

constexpr int kMessages = 56;    // MsgText 0-55
constexpr int kTexts = 201;      // UiText 0-200
constexpr int kFields = 48;      // FieldDefs and FieldValues 0-47
constexpr int kButtons = 20;     // ButtonDefs and ButtonCaptions 0-19
constexpr int kHelpTopics = 39;  // HelpIndex 0-38
constexpr int kMaxRecords = 300;

// From the language file.
extern std::vector<std::string> UiText;
extern std::vector<std::string> MsgText;
extern int16_t MsgNum;
extern std::string RecordText;
extern std::string MonthNames;
extern std::vector<std::array<std::string, 2>> HelpIndex;
extern std::vector<FieldDef> FieldDefs;
extern std::vector<std::string> FieldValues;
extern int16_t LineFieldLength;
extern std::vector<std::array<int16_t, 6>> ButtonDefs;  // values 1-5 of buttons 0-19
extern std::vector<std::string> ButtonCaptions;

// From start-up.
extern std::string CommandLine, ProgramDir, VersionText, VersionTag, CapitalsTable, CrLf,
    HelpFileName;
extern int16_t PrinterType, PrinterPort, QueueSegment, CursorScan;
extern int16_t NormFore, NormBack, MsgFore, MsgBack, HotFore;
extern int16_t AttrText, AttrField, AttrAccent, AttrNote, AttrPanel, AttrMark, AttrFrame,
    AttrBackdrop;
extern std::array<int16_t, 20> MenuParams;
extern std::vector<std::string> SchemeList;

// From the configuration file.
extern int16_t ReadyStatus;
extern std::string SettingsBlock;  // the 25 characters of item 3
extern int16_t ConfigReserved;     // item 4: read and kept, never used
extern std::string MenuHotKeys;

// The selected label file: LabelDir with its trailing backslash, LabelName without extension.
extern std::string LabelDir, LabelName;
extern int16_t CurrentRecord, RecordCount, SettingsValid;

// The index of the selected label file in memory (entries 1 to RecordCount, in key order); a
// negative address marks the record.
extern std::vector<std::string> IndexKeys;
extern std::vector<int32_t> IndexAddresses;
extern int16_t SupersededCount, DeletedCount;
extern bool IndexLoaded, IndexDirty;
// The record on the screen does not fit the current format.
extern bool OverflowFlag;
// 0 while the record screen may change the selected label file, else the message that says why
// it may only show it: 39 its disk is write-protected, 5 its data or index file is read-only,
// 37 another program is changing it.
extern int16_t ReadOnlyReason;

// The label format of the selected file in numbers, taken from the layout fields 2-7, 23 and
// 24 whenever they are set (ApplyLayout); the fields keep it as text. The style code of field
// 23 is held as the style word printing uses, -1 for a code that names no style.
struct LabelFormatRecord {
  int16_t LabelWidth = 0, LinesPerLabel = 0, LeftMargin = 0, LineGap = 0, ColumnGap = 0, Copies = 0,
          StyleWord = 0, LabelsAcross = 0;
};
extern LabelFormatRecord LabelFormat;

// The last key (GETKEY): KeyText as read (one character, or 0 and the scan code), KeyCode as
// a number; CurRow and CurCol where the cursor waits; CtrlEnterHit for Ctrl+Enter.
extern std::string KeyText;
extern int16_t KeyCode, CurRow, CurCol, CtrlEnterHit;

// Help, errors and printing.
extern int16_t HelpContext, HelpActive, HelpScreen;
extern std::array<std::string, 2> HelpCaptions;  // the help viewer's two captions
extern std::string LastFileName;
extern int16_t PrintFault;

// The form editor's block clipboard (entries 1-10).
extern std::vector<std::string> BlockRows;
extern int16_t BlockFull;

// Every variable and list back to its state before start-up, the file slots empty and the
// display adapter to be detected afresh. ResetState (qvt/app/reset.h) resets the modules above
// as well.
void ResetGlobals();

// Stores into entry n of a list, or raises 9 (an index outside the list) and stores nothing.
bool StoreAt(std::vector<std::string>& list, int n, const std::string& text);

}  // namespace qvt
