// The address space: this process's BIOS data area and video memory, the machine's shared memory
// file.
#include "platform/memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/machine.h"

namespace pc::mem {

namespace {

// Everything this process keeps for itself; the shared ranges point elsewhere once attached.
// Zero pages until touched: most of the megabyte never is, and a page costs nothing before.
alignas(4096) uint8_t g_local[kSize];
uint8_t* g_shared = nullptr;  // the mapped file, ConventionalEnd() bytes
size_t g_shared_size = 0;

bool IsShared(uint32_t lin) {
  return g_shared && lin < g_shared_size && (lin < kBdaStart || lin >= kBdaEnd);
}

uint8_t* At(uint32_t lin) {
  lin %= kSize;
  return IsShared(lin) ? g_shared + lin : g_local + lin;
}

// The tick counter and midnight flag are live: refresh them before they are read.
void BeforeRead(uint32_t lin, uint32_t n) {
  if (lin < 0x471 && lin + n > 0x46C) clock::SyncBda();
}

}  // namespace

uint32_t ConventionalEnd() {
  return uint32_t(Machine().memory_kb) * 1024;
}

uint8_t ReadLinear(uint32_t lin) {
  BeforeRead(lin, 1);
  return *At(lin);
}
void WriteLinear(uint32_t lin, uint8_t value) {
  *At(lin) = value;
}

uint8_t PeekByte(uint16_t seg, uint16_t off) {
  return ReadLinear(Linear(seg, off));
}
void PokeByte(uint16_t seg, uint16_t off, uint8_t v) {
  WriteLinear(Linear(seg, off), v);
}

uint16_t PeekWord(uint16_t seg, uint16_t off) {
  uint32_t l = Linear(seg, off);
  BeforeRead(l, 2);
  return uint16_t(*At(l) | (*At(l + 1) << 8));
}
void PokeWord(uint16_t seg, uint16_t off, uint16_t v) {
  uint32_t l = Linear(seg, off);
  *At(l) = uint8_t(v);
  *At(l + 1) = uint8_t(v >> 8);
}
uint32_t PeekDword(uint16_t seg, uint16_t off) {
  return PeekWord(seg, off) | uint32_t(PeekWord(seg, uint16_t(off + 2))) << 16;
}
void PokeDword(uint16_t seg, uint16_t off, uint32_t v) {
  PokeWord(seg, off, uint16_t(v));
  PokeWord(seg, uint16_t(off + 2), uint16_t(v >> 16));
}

uint8_t* Ptr(uint32_t lin, size_t n) {
  if (n == 0 || lin + n > kSize) return nullptr;
  if (IsShared(lin) != IsShared(uint32_t(lin + n - 1))) return nullptr;
  if (lin < kBdaEnd && lin + n > kBdaStart && (lin < kBdaStart || lin + n > kBdaEnd))
    return nullptr;
  BeforeRead(lin, uint32_t(n));
  return At(lin);
}

int OpenSharedFile(const std::string& path, std::string& why) {
  // A link at the file's place would have every program of the machine write into whatever it
  // leads to: only a regular file of this user is taken.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat st {};
  if (fd < 0 && errno != ELOOP) {
    why = "cannot open the machine's memory " + path + ": " + std::strerror(errno);
    return -1;
  }
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    if (fd >= 0) ::close(fd);
    why = "will not use " + path +
          " as the machine's memory: it is not a regular file owned by this user";
    return -1;
  }
  return fd;
}

bool AttachShared(const std::string& path, std::string& why) {
  DetachShared();
  int fd = OpenSharedFile(path, why);
  if (fd < 0) return false;
  struct stat st {};
  size_t size = ConventionalEnd();
  // The blocks are taken now: a page of the map that finds no room on the disk when it is
  // first written would end the program with a bus error.
  int error = ::fstat(fd, &st) != 0 ? errno : 0;
  if (error == 0 && st.st_size != off_t(size) && ::ftruncate(fd, off_t(size)) != 0) error = errno;
  if (error == 0) error = ::posix_fallocate(fd, 0, off_t(size));
  if (error != 0) {
    why = "cannot make the machine's memory " + path + " " + std::to_string(size) +
          " bytes long: " + std::strerror(error);
    // Nobody has sized an empty file: left behind, it would only look like a machine.
    if (st.st_size == 0) ::unlink(path.c_str());
    ::close(fd);
    return false;
  }
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  error = errno;
  ::close(fd);
  if (p == MAP_FAILED) {
    why = "cannot map the machine's memory " + path + ": " + std::strerror(error);
    return false;
  }
  g_shared = static_cast<uint8_t*>(p);
  g_shared_size = size;
  return true;
}

void DetachShared() {
  if (g_shared) ::munmap(g_shared, g_shared_size);
  g_shared = nullptr;
  g_shared_size = 0;
}

void Reset() {
  DetachShared();
  if (::madvise(g_local, kSize, MADV_DONTNEED) != 0) std::fill(g_local, g_local + kSize, 0);
  PokeWord(0x40, 0x10, EquipmentWord(Machine()));
  PokeWord(0x40, 0x13, uint16_t(Machine().memory_kb));
}

}  // namespace pc::mem
