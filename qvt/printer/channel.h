// The output channel of the print run: the printer port opened raw, or with the print queue
// in use a new spool file for the queue, and the strings written to it.
#pragma once

#include <cstdint>
#include <string>

namespace qvt {

// The open channel (a DOS handle), 0 when none is open. With direct printing it stays open
// from the first print run to the end of the program; a spool file is closed after its run.
extern int16_t PrintChannel;
// The full name of the open spool file; empty with direct printing.
extern std::string SpoolFileName;

// Opens "LPTn:BIN" for PrinterPort, or with the queue in use (QueueSegment not 0) creates the
// next free QVTPRINT.nnn in ProgramDir. Returns the channel; 0 when every spool name is taken.
int16_t OpenPrintChannel();
// Closes the channel, if one is open.
void ClosePrintChannel();
// directory + base + "." + the first three digits from 000 up that name no file yet; empty
// when 000 to 999 all exist.
std::string NextSpoolName(const std::string& base, const std::string& directory);
// Writes the text to the channel and stops at the first device error (time-out, fault, out
// of paper, drive not ready): the characters before it are out, the rest is not sent. The
// error sounds effect 6 and sets PrintFault. Returns PrintFault: 0 when every character went
// out, else -1.
int16_t SendToPrinter(int16_t channel, const std::string& text);
// No channel open, as at a program start.
void ForgetPrintChannel();

}  // namespace qvt
