// File handles: open modes, reading ahead, text lines, writing (gathered in a buffer when the
// handle asks for it) and the devices NUL, LPT1, LPT2 and PRN.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/dos_internal.h"
#include "platform/printer.h"

namespace pc::dos {

namespace {

using detail::Device;

constexpr int kMaxFiles = 20;
constexpr Handle kFirstHandle = 5;  // 0-4 are the standard devices' handles on DOS
constexpr size_t kBufferSize = 64 * 1024;
// What is read ahead after a jump to another part of the file: a page, which holds a label
// record whole.
constexpr size_t kJumpReadAhead = 4096;
constexpr size_t kLongestLine = 32767;

struct OpenFile {
  bool open = false;
  Mode mode = Mode::Input;
  Device device = Device::None;
  int drive = 0;
  int fd = -1;
  int64_t position = 0;
  // Read ahead: buffer_length bytes of the file from buffer_start; the next read-ahead is of
  // read_ahead bytes. Left uninitialised: zeroing 64 KB at each open touched every page of it,
  // most of which a small file never reads into.
  std::unique_ptr<char[]> buffer;
  int64_t buffer_start = 0;
  size_t buffer_length = 0;
  size_t read_ahead = kBufferSize;
  // Written and not yet sent to the file: the bytes just before the position, at most
  // gather_limit of them (0: every write goes straight to the file).
  std::vector<char> gathered;
  size_t gather_limit = 0;
};

std::array<OpenFile, kMaxFiles> g_files;

bool Reads(Mode mode) {
  return mode == Mode::Input || mode == Mode::Random;
}

// The open file of a handle; raises 52 for a handle that is not open.
OpenFile* FileOf(Handle h) {
  OpenFile* f = nullptr;
  detail::Attempt([&]() -> int16_t {
    int slot = h - kFirstHandle;
    if (slot >= 0 && slot < kMaxFiles && g_files[slot].open) f = &g_files[slot];
    return f ? kErrNone : kErrBadFileNumber;
  });
  return f;
}

// How many bytes of the read-ahead lie at and after the position.
size_t Buffered(const OpenFile& f) {
  int64_t end = f.buffer_start + int64_t(f.buffer_length);
  return f.position >= f.buffer_start && f.position < end ? size_t(end - f.position) : 0;
}

const char* BufferAtPosition(const OpenFile& f) {
  return f.buffer.get() + (f.position - f.buffer_start);
}

// Reads ahead from the position unless that is buffered already; at the end of the file
// nothing is buffered afterwards. Reading on where the last read-ahead ended reads the file
// through, with read-aheads that double up to kBufferSize; after a jump elsewhere (a record
// looked up) the read-ahead is a page again, so that a reader going from record to record
// does not copy 64 KB for each.
int16_t Fill(OpenFile& f) {
  if (Buffered(f)) return kErrNone;
  if (int16_t code = detail::DriveReady(f.drive)) return code;
  if (f.position != f.buffer_start + int64_t(f.buffer_length))
    f.read_ahead = kJumpReadAhead;
  else if (f.buffer_length > 0)
    f.read_ahead = std::min(f.read_ahead * 2, kBufferSize);
  ssize_t n = pread(f.fd, f.buffer.get(), f.read_ahead, f.position);
  if (n < 0) return detail::CodeOfErrno(errno);
  f.buffer_start = f.position;
  f.buffer_length = size_t(n);
  return kErrNone;
}

int16_t OpenHostFile(const detail::Resolved& r, Mode mode, OpenFile& f) {
  if (r.directory) return kErrPathAccess;
  int flags = O_CLOEXEC | O_NOFOLLOW;
  if (mode == Mode::Input) {
    if (!r.exists) return kErrFileNotFound;
    flags |= O_RDONLY;
  } else {
    if (int16_t code = detail::DriveWritable(r.drive, false)) return code;
    if (r.exists && detail::HostAttributes(r.path, false) & kAttrReadOnly) return kErrPathAccess;
    flags |= mode == Mode::Random ? O_RDWR : O_WRONLY;
    if (!r.exists) {
      flags |= O_CREAT | O_EXCL;
      detail::ForgetListings();
    }
    if (mode == Mode::Output) flags |= O_TRUNC;
  }
  f.fd = open(r.path.c_str(), flags, 0666);
  if (f.fd < 0) return detail::CodeOfErrno(errno);
  if (mode == Mode::Append) f.position = lseek(f.fd, 0, SEEK_END);
  if (Reads(mode)) f.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  return kErrNone;
}

// Writes bytes to the file at `at`; `sent` counts those that reached it, also when the host
// refuses the rest.
int16_t PutBytes(OpenFile& f, const char* data, size_t count, int64_t at, size_t& sent) {
  while (sent < count) {
    ssize_t n = pwrite(f.fd, data + sent, count - sent, at + int64_t(sent));
    if (n < 0) return detail::CodeOfErrno(errno);
    if (at + int64_t(sent) < f.buffer_start + int64_t(f.buffer_length) &&
        at + int64_t(sent) + n > f.buffer_start)
      f.buffer_length = 0;
    sent += size_t(n);
  }
  return kErrNone;
}

// Sends the gathered bytes to the file; what the host refuses stays gathered.
int16_t SendGathered(OpenFile& f) {
  size_t sent = 0;
  const int64_t at = f.position - int64_t(f.gathered.size());
  int16_t code = PutBytes(f, f.gathered.data(), f.gathered.size(), at, sent);
  f.gathered.erase(f.gathered.begin(), f.gathered.begin() + ptrdiff_t(sent));
  return code;
}

// After an operation that could not send the gathered bytes and was given up: they are lost,
// as the bytes of a write that failed, and the position is where the file ends.
void DropGathered(OpenFile& f) {
  f.position -= int64_t(f.gathered.size());
  f.gathered.clear();
}

// The drive was checked when the file was opened; here only what the profile and the test
// faults say of it now, which costs no call to the host.
int16_t WriteHostFile(OpenFile& f, const char* data, int32_t count, int32_t& done,
                      detail::StepFault& fault) {
  if (int16_t code = detail::DriveTakesData(f.drive)) return code;
  // A DOS file ends at 2 GiB.
  if (f.position + (count - done) > INT32_MAX) return kErrDiskFull;
  // A failing write lets its first bytes reach the disk, as on a disk that fills up, after
  // all that was written before it.
  const int32_t end = fault.code ? std::clamp(fault.bytes_first, done, count) : count;
  const size_t n = size_t(end - done);
  // A write that fits the buffer is gathered, after what it holds has been sent when there is
  // no room for both; a failing write and one larger than the buffer go to the file.
  const bool gather = !fault.code && n <= f.gather_limit;
  if (!gather || f.gathered.size() + n > f.gather_limit)
    if (int16_t code = SendGathered(f)) return code;
  if (gather) {
    f.gathered.insert(f.gathered.end(), data + done, data + end);
    f.position += int64_t(n);
    done = end;
    return kErrNone;
  }
  size_t sent = 0;
  const int16_t code = PutBytes(f, data + done, n, f.position, sent);
  f.position += int64_t(sent);
  done += int32_t(sent);
  return code ? code : fault.Take();
}

int64_t HostLength(const OpenFile& f) {
  struct stat st;
  if (fstat(f.fd, &st) != 0) return -1;
  return f.gathered.empty() ? int64_t(st.st_size) : std::max(int64_t(st.st_size), f.position);
}

// The first CR or LF in [from, to), else to. The library's memchr, once for each, outruns a
// look at every byte; it looks a window at a time so that a file whose lines end in CR alone
// is not searched to its end for an LF at every line.
const char* LineEnd(const char* from, const char* to) {
  constexpr size_t kWindow = 256;
  for (const char* at = from; at < to; at += kWindow) {
    const size_t length = std::min(kWindow, size_t(to - at));
    const void* lf = std::memchr(at, '\n', length);
    const size_t before_lf = lf ? size_t(static_cast<const char*>(lf) - at) : length;
    if (const void* cr = std::memchr(at, '\r', before_lf)) return static_cast<const char*>(cr);
    if (lf) return static_cast<const char*>(lf);
  }
  return to;
}

}  // namespace

namespace detail {

// Closes a host descriptor. The last close of a file that no longer has a name (replaced or
// deleted while open) frees its blocks, which for a large file keeps the host busy for tens
// of milliseconds: that close runs on a thread of its own, and nothing waits for it.
void CloseHostFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_nlink == 0 && S_ISREG(st.st_mode)) {
    try {
      std::thread([fd] { close(fd); }).detach();
      return;
    } catch (const std::system_error&) {
      // no thread to be had: closed here
    }
  }
  close(fd);
}

// What was gathered and not yet sent is dropped with its handle.
void CloseAll() {
  for (OpenFile& f : g_files) {
    if (f.fd >= 0) close(f.fd);
    f = OpenFile{};
  }
}

}  // namespace detail

Handle Open(std::string_view name, Mode mode) {
  Handle handle = -1;
  detail::AttemptOnDrive([&]() -> int16_t {
    if (name.empty()) return kErrBadFileName;
    auto slot =
        std::find_if(g_files.begin(), g_files.end(), [](const OpenFile& f) { return !f.open; });
    if (slot == g_files.end()) return kErrTooManyFiles;
    detail::Resolved r;
    if (int16_t code = detail::Resolve(name, r)) return code;
    OpenFile f;
    f.mode = mode;
    f.device = r.device;
    f.drive = r.drive;
    if (r.device == Device::None) {
      if (int16_t code = OpenHostFile(r, mode, f)) return code;
    }
    f.open = true;
    *slot = std::move(f);
    handle = kFirstHandle + Handle(slot - g_files.begin());
    return kErrNone;
  });
  return handle;
}

bool Close(Handle h) {
  OpenFile* f = FileOf(h);
  if (!f) return false;
  const bool sent = f->gathered.empty() || detail::Attempt([&] { return SendGathered(*f); });
  if (f->fd >= 0) detail::CloseHostFile(f->fd);
  *f = OpenFile{};
  return sent;
}

void GatherWrites(Handle h, int32_t bytes) {
  OpenFile* f = FileOf(h);
  if (f && f->mode == Mode::Output && f->device == Device::None)
    f->gather_limit = size_t(std::max(bytes, 0));
}

int32_t Read(Handle h, void* buffer, int32_t count) {
  OpenFile* f = FileOf(h);
  if (!f) return -1;
  char* out = static_cast<char*>(buffer);
  int32_t done = 0;
  bool ok = detail::Attempt([&]() -> int16_t {
    if (!Reads(f->mode)) return kErrBadFileMode;
    if (count < 0) return kErrIllegalCall;
    if (f->device != Device::None) return kErrNone;  // devices read as at their end
    while (done < count) {
      size_t wanted = size_t(count - done);
      if (size_t have = Buffered(*f)) {
        size_t n = std::min(have, wanted);
        std::memcpy(out + done, BufferAtPosition(*f), n);
        f->position += int64_t(n);
        done += int32_t(n);
      } else if (wanted >= kBufferSize) {
        // Large reads go straight into the caller's memory.
        if (int16_t code = detail::DriveReady(f->drive)) return code;
        ssize_t n = pread(f->fd, out + done, wanted, f->position);
        if (n < 0) return detail::CodeOfErrno(errno);
        if (n == 0) break;
        f->position += n;
        done += int32_t(n);
      } else {
        if (int16_t code = Fill(*f)) return code;
        if (!Buffered(*f)) break;
      }
    }
    return kErrNone;
  });
  return ok ? done : -1;
}

bool ReadLine(Handle h, std::string& line) {
  line.clear();
  OpenFile* f = FileOf(h);
  if (!f) return false;
  bool consumed = false, after_cr = false, ended = false;
  bool ok = detail::Attempt([&]() -> int16_t {
    if (!Reads(f->mode)) return kErrBadFileMode;
    if (f->device != Device::None) return kErrNone;
    while (!ended) {
      if (int16_t code = Fill(*f)) return code;
      size_t have = Buffered(*f);
      if (have == 0) break;
      const char* at = BufferAtPosition(*f);
      if (after_cr) {
        // The LF of a CR LF may come with the next read-ahead.
        if (*at == '\n') ++f->position;
        break;
      }
      const char* end = LineEnd(at, at + have);
      size_t length = size_t(end - at);
      line.append(at, std::min(length, kLongestLine - line.size()));
      f->position += int64_t(length);
      consumed = true;
      if (end == at + have) continue;
      ++f->position;
      if (*end == '\r')
        after_cr = true;
      else
        ended = true;
    }
    return kErrNone;
  });
  return ok && consumed;
}

bool Write(Handle h, const void* data, int32_t count) {
  detail::StepFault fault = detail::BeginStep();
  OpenFile* f = FileOf(h);
  if (!f) return false;
  bool checked = detail::Attempt([&]() -> int16_t {
    if (f->mode == Mode::Input) return kErrBadFileMode;
    if (count < 0) return kErrIllegalCall;
    // A device fails before its first byte; a file where its bytes go (WriteHostFile).
    return f->device == Device::None ? int16_t(kErrNone) : fault.Take();
  });
  if (!checked) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  switch (f->device) {
    case Device::Nul:
      return true;
    case Device::Lpt1:
      return printer::DeviceWrite(0, bytes, count);
    case Device::Lpt2:
      return printer::DeviceWrite(1, bytes, count);
    case Device::None:
      break;
  }
  int32_t done = 0;
  if (detail::Attempt([&] {
        return WriteHostFile(*f, reinterpret_cast<const char*>(bytes), count, done, fault);
      }))
    return true;
  DropGathered(*f);
  return false;
}

bool Seek(Handle h, int32_t position) {
  OpenFile* f = FileOf(h);
  if (!f) return false;
  const bool moved = detail::Attempt([&]() -> int16_t {
    if (position < 0) return kErrIllegalCall;
    if (f->device != Device::None) return kErrNone;
    // Gathered bytes go where they were written.
    if (int16_t code = SendGathered(*f)) return code;
    f->position = position;
    return kErrNone;
  });
  if (!moved) DropGathered(*f);
  return moved;
}

int32_t Tell(Handle h) {
  OpenFile* f = FileOf(h);
  return f ? int32_t(f->position) : -1;
}

int64_t FullLength(Handle h) {
  OpenFile* f = FileOf(h);
  if (!f) return -1;
  if (f->device != Device::None) return 0;
  int64_t length = -1;
  detail::Attempt([&]() -> int16_t {
    length = HostLength(*f);
    return length >= 0 ? kErrNone : kErrDeviceIo;
  });
  return length;
}

int32_t Length(Handle h) {
  return int32_t(std::min<int64_t>(FullLength(h), INT32_MAX));
}

bool AtEnd(Handle h) {
  OpenFile* f = FileOf(h);
  if (!f || f->device != Device::None) return true;
  // Bytes read ahead from the position show that the file goes on, without asking the host.
  if (Buffered(*f)) return false;
  int32_t length = Length(h);
  return length < 0 || f->position >= length;
}

bool Commit(Handle h) {
  detail::StepFault fault = detail::BeginStep();
  OpenFile* f = FileOf(h);
  if (!f) return false;
  const bool committed = detail::AttemptOnDrive([&]() -> int16_t {
    if (int16_t code = fault.Take()) return code;
    if (f->device != Device::None || f->mode == Mode::Input) return kErrNone;
    // The drive is asked here and when the file is opened, not at each write.
    if (int16_t code = detail::DriveReady(f->drive)) return code;
    if (int16_t code = detail::DriveWritable(f->drive, false)) return code;
    if (int16_t code = SendGathered(*f)) return code;
    return detail::HostResult(fsync(f->fd));
  });
  if (!committed) DropGathered(*f);
  return committed;
}

}  // namespace pc::dos
