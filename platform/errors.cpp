// Error numbers and their texts, and RaiseError asking the active handler what to do.
#include "platform/errors.h"

#include <cstdio>

namespace pc {

namespace {
// While this is empty, RaiseError prints the error and ends the program instead of returning an
// action.
ErrorHandler g_handler;
int16_t g_last = 0;
}  // namespace

ErrorHandler SetErrorHandler(ErrorHandler handler) {
  ErrorHandler previous = std::move(g_handler);
  g_handler = std::move(handler);
  return previous;
}

// The replaced handler is kept in previous and put back by the destructor, so overlapping scopes
// must end in reverse order or an outdated handler becomes active again.
ScopedErrorHandler::ScopedErrorHandler(ErrorHandler handler)
    : previous(SetErrorHandler(std::move(handler))) {}
ScopedErrorHandler::~ScopedErrorHandler() { SetErrorHandler(std::move(previous)); }

// Resume makes Attempt return false at once, so the failed operation is not run again.
ErrorAction IgnoreErrors(int16_t) { return ErrorAction::Resume; }

ErrorAction RaiseError(int16_t code) {
  // Stored before the handler runs, so the handler can already read it through LastError. A later
  // success does not reset it; only ClearLastError does.
  g_last = code;
  if (g_handler) return g_handler(code);
  std::fprintf(stderr, "Error %d: %s\n", code, ErrorText(code).c_str());
  // Exit throws, so control never reaches the end of this function. With no handler, code 71
  // prints "Error 71: Disk not ready" and leaves with exit code 1.
  Exit(1);
}

int16_t LastError() { return g_last; }
void ClearLastError() { g_last = 0; }

std::string ErrorText(int16_t code) {
  switch (code) {
    case kErrIllegalCall: return "Illegal function call";
    case kErrSubscript: return "Subscript out of range";
    case kErrDeviceTimeout: return "Device timeout";
    case kErrDeviceFault: return "Device fault";
    case kErrOutOfPaper: return "Out of paper";
    case kErrBadFileNumber: return "Bad file name or number";
    case kErrFileNotFound: return "File not found";
    case kErrBadFileMode: return "Bad file mode";
    case kErrFileAlreadyOpen: return "File already open";
    case kErrDeviceIo: return "Device I/O error";
    case kErrFileExists: return "File already exists";
    case kErrDiskFull: return "Disk full";
    case kErrInputPastEnd: return "Input past end of file";
    case kErrBadFileName: return "Bad file name";
    case kErrTooManyFiles: return "Too many files";
    case kErrDeviceUnavailable: return "Device unavailable";
    case kErrPermissionDenied: return "Permission denied";
    case kErrDiskNotReady: return "Disk not ready";
    case kErrRenameAcrossDisks: return "Rename across disks";
    case kErrPathAccess: return "Path/File access error";
    case kErrPathNotFound: return "Path not found";
    default: return "Unprintable error";
  }
}

// Leaving by exception lets destructors on the way to the catching frame run, ScopedErrorHandler's
// included. A catch-all in between must rethrow, or the program carries on.
void Exit(int code) { throw ProgramExit{code}; }

}  // namespace pc
