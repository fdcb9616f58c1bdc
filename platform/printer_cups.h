// A CUPS queue as the target of a printer port, through libcups: the queue's state as the
// port's status byte, and each job handed to the queue raw, as the program sent it, or drawn
// as a PDF.
#pragma once

#include <cstdint>
#include <string>

#include "platform/printer_pdf.h"

namespace pc::printer {

// Ready (0x90) while the queue is idle or printing and accepts jobs, and no earlier job of
// the port is still waiting to be taken; off line otherwise, also when the server cannot be
// reached. The server is asked at most about once a second.
uint8_t CupsStatus(const std::string& queue);
// Submits the bytes of one job as a raw document, or, given the paper, as a PDF of the pages
// they print on it, which the printer puts on that paper as drawn. A job the server cannot take
// is kept and submitted again as soon as the queue reads ready. False only when the job could
// not be drawn: it is lost.
bool CupsEndJob(const std::string& queue, const std::string& bytes, const DrawnPaper* paper);
// Forgets every queue's cached state, keeping its held jobs: the next status look asks.
void CupsForgetStatus();
// Forgets every queue's state and held jobs, as at a fresh start of the machine.
void CupsReset();

}  // namespace pc::printer
