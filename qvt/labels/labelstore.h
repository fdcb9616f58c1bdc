// The label file store: the data file NAME.LBL (a header line, then records: a record header
// line and its body lines, appended as they are saved) and the index NAME.IDX (a header line,
// then one key and record address per record, in key order). A record address is the byte
// position (from 1) of the record's first body line.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

constexpr int16_t kMsgWorking = 31, kMsgNotLabelFile = 19, kMsgIndexDamaged = 12, kMsgOverflow = 13;
constexpr int16_t kMsgDiskFull = 14, kMsgWriteProtected = 39, kMsgNotUsable = 16;

// Checks the data file's first line for the ".LAB" tag; false (message 19 shown, data file
// closed) when it is not a label file: the caller leaves the record screen.
bool CheckDataFile();
// Reads the index into memory; false (message 12 shown, both files closed) when the index is
// damaged or empty: the caller leaves the record screen.
bool LoadIndex();
// Whether every address of the index in memory is that of a record (AtRecordHeader), as the
// labels are read, printed and packed through them; false, with message 12 shown, both files
// closed and the index not loaded, when one is not: the caller leaves the record screen, or
// the command, before anything is written.
bool IndexFindsItsRecords();
// Writes the index from memory; the new index replaces the old one only when it is complete
// on disk, so an interruption leaves the old index. False when the old index stays: the disk
// refused the new one (WriteFailureMessage says why). Each entry's address has one blank after
// it, as an index rewritten as a whole has; the first index of an imported file has none.
bool WriteIndex(bool trailing_blank = true);
// The message for the refused write that made a writer of the label file give up, from the
// error raised last: 14 the disk is full, 39 it is write-protected, 16 a file or directory
// that may not be changed.
int16_t WriteFailureMessage();
void SortIndex();
// Length of the data file + 16: the address of a record appended next to a data file whose
// last line has its line end.
int32_t NewRecordAddress();
// Appends the record held in the line fields and stores key and its address in entry n; false,
// with entry n as it was, when the disk refused the record (WriteFailureMessage says why). A
// last line without its line end gets one first.
bool AppendRecord(const std::string& key, int16_t n);
// Writes a record to the file open in the slot: the header line, then the first lines line
// fields without their trailing blanks. False when the disk refused a write.
bool WriteRecord(int16_t slot, const std::string& header, int16_t lines);
// Writes the status letter into the header of the record at the address; false when there is
// no record header there or the disk refused the letter.
bool SetRecordStatus(char letter, int32_t address);
// Whether a record's body begins at the address: a record header line with its CR LF stands
// just before it, at the start of a line. An index whose address is not one belongs to another
// data file, or to this one before its line ends were changed.
bool AtRecordHeader(int32_t address);
std::string ReadRecordHeader(int32_t address);
// Loads record n into the line fields (form fields 8-17); sets OverflowFlag and message 13 and
// shows what does not fit when the record is wider or longer than the current format.
void ReadRecord(int16_t n);
// The label format of the data file's header into the layout fields 2-7, 23, 24.
void ReadFileFormat();
// The 25-character layout block from the layout fields and the program options.
std::string BuildLayoutBlock();

// The lines of both files, without their CR LF, as every writer of a label file writes them.
// The data file's first line: VersionTag and the layout block.
std::string FileHeaderLine();
// A record header with the status letter, the line count and the width as the LinesPerLabel
// and LabelWidth layout fields hold them, then "000000".
std::string RecordHeaderLine(char status);
// The index's first line: VersionTag, RecordCount, SupersededCount, DeletedCount, "000000".
std::string IndexHeaderLine();
// One index entry: the key in double quotes (a double quote in it becomes an apostrophe), a
// comma and the address as a signed number; trailing_blank for an index written as a whole.
std::string IndexEntryLine(const std::string& key, int32_t address, bool trailing_blank);
// The scratch name under which WriteIndex builds the new index in the label file's directory,
// or in the directory dir (ending in "\").
std::string IndexScratchName();
std::string IndexScratchNameIn(const std::string& dir);

}  // namespace qvt
