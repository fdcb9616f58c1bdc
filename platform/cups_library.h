// libcups, opened when a port first talks to a CUPS queue rather than linked into every program:
// linked, it loads some thirty libraries at each start and runs their constructors (TLS,
// Kerberos, D-Bus), which a PC that prints to a spool folder never uses. Its headers give the
// types and constants; its functions are reached through one table, resolved once.
#pragma once

#include <cups/cups.h>

#include <string>

namespace pc::printer {

// Every function of the library the ports call.
// clang-format off
#define QVT_CUPS_FUNCTIONS(X) \
  X(cupsCancelJob2) \
  X(cupsCreateJob) \
  X(cupsEncryption) \
  X(cupsFinishDocument) \
  X(cupsFreeDests) \
  X(cupsFreeJobs) \
  X(cupsFreeOptions) \
  X(cupsGetJobs2) \
  X(cupsGetNamedDest) \
  X(cupsGetOption) \
  X(cupsParseOptions) \
  X(cupsServer) \
  X(cupsStartDocument) \
  X(cupsWriteRequestData) \
  X(httpClose) \
  X(httpConnect2) \
  X(httpSetTimeout) \
  X(ippPort)
// clang-format on

struct CupsLibrary {
#define QVT_CUPS_POINTER(name) decltype(&::name) name;
  QVT_CUPS_FUNCTIONS(QVT_CUPS_POINTER)
#undef QVT_CUPS_POINTER
};

// The library, opened and resolved at the first call; null when it cannot be loaded or lacks a
// function, the reason then in CupsLibraryError(). A program already linked with it (a test
// that runs its own server) shares that copy and its settings.
const CupsLibrary* Cups();
const std::string& CupsLibraryError();

}  // namespace pc::printer
