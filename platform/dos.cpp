// The DOS layer as a whole: its reset and how host failures become the programs' error numbers.
#include <cerrno>

#include "platform/dos_internal.h"

namespace pc::dos {

namespace detail {

int16_t CodeOfErrno(int error) {
  switch (error) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case EEXIST:
      return kErrFileExists;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kErrDiskFull;
    case EROFS:
      return kErrPermissionDenied;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
    case ENOTEMPTY:
    case EBUSY:
    case EINVAL:
      return kErrPathAccess;
    case EXDEV:
      return kErrRenameAcrossDisks;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    default:
      return kErrDeviceIo;
  }
}

int16_t HostResult(int result) {
  return result == 0 ? int16_t(kErrNone) : CodeOfErrno(errno);
}

}  // namespace detail

void Reset() {
  detail::CloseAll();
  detail::UnlockAll();
  FailNthStep(0, 0);
  KillAtNthStep(0);
  detail::ResetDrives();
}

}  // namespace pc::dos
