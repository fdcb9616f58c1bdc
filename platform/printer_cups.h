// A CUPS queue as the target of a printer port, through libcups: the queue's state as the
// port's status byte, and each job handed to the queue raw, as the program sent it, or drawn
// as a PDF.
#pragma once

#include <cstdint>
#include <string>

#include "platform/printer_pdf.h"

namespace pc::printer {

// Ready (0x90) while the queue is idle or printing and accepts jobs, and no job for it is held;
// off line otherwise, also when the server cannot be reached. The server is asked at most about
// once a second, and held jobs are handed over when it says ready.
uint8_t CupsStatus(const std::string& queue);
// Submits the bytes of one job as a raw document, or, given the paper, as a PDF of the pages
// they print on it, which the printer puts on that paper as drawn. A job the server cannot take
// is held on disk and handed over as soon as the queue reads ready, by
// this program or the next of the PC to start. False when the job could not be drawn, or
// neither taken nor held: it is lost.
bool CupsEndJob(const std::string& queue, const std::string& bytes, const DrawnPaper* paper);
// Hands the held jobs of every queue that reads ready over to it: a program does so as it
// starts.
void CupsHandOverHeld();
// A test's stop between the server's taking a held job and the removal of its held copy, where
// it kills the program.
void SetAfterHandOverForTest(void (*stop)());
// Forgets every queue's cached state, keeping its held jobs: the next status look asks.
void CupsForgetStatus();
// Forgets every queue's state, as at a fresh start of the machine; held jobs stay on disk.
void CupsReset();

}  // namespace pc::printer
