// Errors of the emulated PC carry the programs' own error numbers. A failing operation raises
// its number through RaiseError, which asks the active handler what to do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pc {

enum ErrorCode : int16_t {
  kErrNone = 0,
  kErrIllegalCall = 5,
  kErrSubscript = 9,         // index outside a list
  kErrDeviceTimeout = 24,
  kErrDeviceFault = 25,
  kErrOutOfPaper = 27,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrBadFileMode = 54,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIo = 57,
  kErrFileExists = 58,
  kErrDiskFull = 61,
  kErrInputPastEnd = 62,
  kErrBadFileName = 64,
  kErrTooManyFiles = 67,
  kErrDeviceUnavailable = 68,
  kErrPermissionDenied = 70,
  kErrDiskNotReady = 71,
  kErrRenameAcrossDisks = 74,
  kErrPathAccess = 75,
  kErrPathNotFound = 76,
};

// What the handler wants: try the operation again, go on after it (it returns its failure
// result), or end the program (the handler never returns then; it calls Exit).
enum class ErrorAction { Retry, Resume };

using ErrorHandler = std::function<ErrorAction(int16_t code)>;

// Installs a handler and returns the one it replaces. An empty handler means the default:
// one line "Error N: text" on standard error, then Exit(1).
ErrorHandler SetErrorHandler(ErrorHandler handler);

// Installs a handler for the life of the object (the disk primitives' "ignore" policy).
struct ScopedErrorHandler {
  explicit ScopedErrorHandler(ErrorHandler handler);
  ~ScopedErrorHandler();
  ScopedErrorHandler(const ScopedErrorHandler&) = delete;
  ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;
  ErrorHandler previous;
};

// The handler that answers every error with Resume.
ErrorAction IgnoreErrors(int16_t code);

// Raises code; returns the handler's answer. The last raised code stays in LastError().
ErrorAction RaiseError(int16_t code);
int16_t LastError();
void ClearLastError();
std::string ErrorText(int16_t code);

// Ending the program: every way out goes through Exit, which unwinds to RunProgram.
struct ProgramExit {
  int code;
};
[[noreturn]] void Exit(int code);

}  // namespace pc
