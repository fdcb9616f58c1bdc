// The programs behind the memory blocks: which host process owns each program block, the lock
// on the shared memory file, and a program's start and end.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/mcb.h"
#include "platform/mcb_chain.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/vectors.h"

namespace pc::mcb {

namespace {

using chain::kDosSegment;

// The owner table in the DOS area: one slot per program block, naming the host process behind
// it by pid and start time, so that a pid the system has since given to another process is
// not taken for the owner. Slot: word PSP (0 = free slot), word spare, dword pid, qword start.
constexpr uint16_t kOwnerTable = 0x0040;
constexpr int kOwnerSlots = 32;
constexpr uint16_t kSlotSize = 16;
static_assert(kOwnerTable + kOwnerSlots * kSlotSize <= (chain::kFirstBlock - kDosSegment) * 16);

// A program started by a test holds just its PSP.
constexpr uint16_t kTestProgramParagraphs = 0x10;

struct HostProcess {
  uint32_t pid = 0;
  uint64_t start = 0;  // clock ticks after boot; 0 for a process that is gone
};

std::string g_path;  // the shared memory file; empty while memory is private
int g_lock_fd = -1;
uint16_t g_psp = 0;
bool g_resident = false;
HostProcess g_resident_process;  // the resident process, as KeepResident recorded it

// When the process started, from /proc/<pid>/stat (field 22); 0 when it has ended, zombies
// included. Read with the system's calls: every program asks it at its start, and the first
// stream of a program costs more than the rest of the look.
uint64_t StartTime(uint32_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%u/stat", unsigned(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char stat[1024];
  const ssize_t n = ::read(fd, stat, sizeof stat - 1);
  ::close(fd);
  if (n <= 0) return 0;
  stat[n] = '\0';
  // The name in parentheses may hold blanks and parentheses: the fields follow the last ')'.
  const char* at = std::strrchr(stat, ')');
  if (!at || at[1] != ' ' || at[2] == 'Z' || at[2] == 'X') return 0;
  for (int field = 3; field <= 22 && at; ++field) at = std::strchr(at + 1, ' ');
  return at ? std::strtoull(at + 1, nullptr, 10) : 0;
}

HostProcess Self() {
  uint32_t pid = uint32_t(::getpid());
  return {pid, StartTime(pid)};
}

uint16_t SlotOffset(int slot) {
  return uint16_t(kOwnerTable + slot * kSlotSize);
}

int FindSlot(uint16_t psp) {
  for (int slot = 0; slot < kOwnerSlots; ++slot)
    if (mem::PeekWord(kDosSegment, SlotOffset(slot)) == psp) return slot;
  return -1;
}

HostProcess SlotProcess(int slot) {
  uint16_t off = SlotOffset(slot);
  return {mem::PeekDword(kDosSegment, uint16_t(off + 4)),
          mem::PeekDword(kDosSegment, uint16_t(off + 8)) |
              uint64_t(mem::PeekDword(kDosSegment, uint16_t(off + 12))) << 32};
}

bool RecordOwner(uint16_t psp, const HostProcess& process) {
  int slot = FindSlot(psp);
  if (slot < 0) slot = FindSlot(0);
  if (slot < 0) return false;
  uint16_t off = SlotOffset(slot);
  mem::PokeWord(kDosSegment, off, psp);
  mem::PokeDword(kDosSegment, uint16_t(off + 4), process.pid);
  mem::PokeDword(kDosSegment, uint16_t(off + 8), uint32_t(process.start));
  mem::PokeDword(kDosSegment, uint16_t(off + 12), uint32_t(process.start >> 32));
  return true;
}

void DropOwner(uint16_t psp) {
  int slot = FindSlot(psp);
  if (slot < 0) return;
  for (uint16_t i = 0; i < kSlotSize; ++i)
    mem::PokeByte(kDosSegment, uint16_t(SlotOffset(slot) + i), 0);
}

bool IsAlive(uint16_t psp) {
  int slot = FindSlot(psp);
  if (slot < 0) return false;
  HostProcess owner = SlotProcess(slot);
  return owner.start != 0 && StartTime(owner.pid) == owner.start;
}

bool IsMine(uint16_t psp) {
  int slot = FindSlot(psp);
  if (slot < 0) return false;
  HostProcess owner = SlotProcess(slot), self = Self();
  return owner.pid == self.pid && owner.start == self.start;
}

// The blocks of programs whose process died without ending properly go back to the free pool.
void ReleaseDeadOwners() {
  chain::ReleaseOwnedBy([](uint16_t owner) { return !IsAlive(owner); });
  for (int slot = 0; slot < kOwnerSlots; ++slot) {
    uint16_t psp = mem::PeekWord(kDosSegment, SlotOffset(slot));
    if (psp != 0 && !IsAlive(psp)) DropOwner(psp);
  }
}

void FormatArea() {
  if (uint8_t* area =
          mem::Ptr(mem::Linear(kDosSegment, 0), (chain::kFirstBlock - kDosSegment) * 16))
    std::memset(area, 0, (chain::kFirstBlock - kDosSegment) * 16);
  chain::Format();
  vec::Format();
}

// The name DOS puts in a program's block: its file name without the extension.
std::string ProgramName() {
  std::string path = ProgramPath();
  std::string file = path.substr(path.find_last_of('\\') + 1);
  return file.substr(0, std::min(file.find('.'), size_t(8)));
}

void CloseLock() {
  if (g_lock_fd >= 0) ::close(g_lock_fd);
  g_lock_fd = -1;
}

// Every process needs its own open file for the lock: a lock taken through a descriptor that
// a forked child shares with its parent would not keep the two apart.
bool OpenLock(std::string& why) {
  CloseLock();
  g_lock_fd = mem::OpenSharedFile(g_path, why);
  return g_lock_fd >= 0;
}

}  // namespace

chain::Lock::Lock() {
  if (g_lock_fd < 0) return;
  while (::flock(g_lock_fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

chain::Lock::~Lock() {
  if (g_lock_fd >= 0) ::flock(g_lock_fd, LOCK_UN);
}

bool StartProcess(const std::string& shared_file, uint16_t program_paragraphs, std::string& why) {
  g_psp = 0;
  g_resident = false;
  g_path = shared_file;
  if (!OpenLock(why) || !mem::AttachShared(shared_file, why)) return false;
  chain::Lock lock;
  // A new file, a damaged one or one laid out for another memory size starts afresh. Whether
  // the file is new is decided here, under the lock, and not by whoever created it: another
  // program may have laid it out in between.
  if (!chain::IsSound()) FormatArea();
  ReleaseDeadOwners();
  uint16_t psp = chain::ClaimProgram(program_paragraphs, ProgramName());
  if (psp != 0 && !RecordOwner(psp, Self())) {
    chain::Release(psp);
    psp = 0;
  }
  if (psp == 0) {
    why = "no memory for it on this machine (" + shared_file + ")";
    return false;
  }
  g_psp = psp;
  return true;
}

void EndProcess() {
  if (g_psp != 0 && !g_resident) {
    chain::Lock lock;
    // A program whose blocks a resident child took over has nothing left to free.
    if (IsMine(g_psp)) {
      uint16_t psp = g_psp;
      chain::ReleaseOwnedBy([psp](uint16_t owner) { return owner == psp; });
      DropOwner(psp);
    }
  }
  g_psp = 0;
  CloseLock();
}

void KeepResident() {
  if (g_psp == 0) return;
  std::string why;  // the blocks stay this program's even without the lock
  if (!g_path.empty()) OpenLock(why);
  chain::Lock lock;
  g_resident_process = Self();
  RecordOwner(g_psp, g_resident_process);
  g_resident = true;
}

bool StillResident() {
  if (g_psp == 0 || !g_resident) return false;
  chain::Lock lock;
  int slot = FindSlot(g_psp);
  if (slot < 0 || mem::PeekWord(uint16_t(g_psp - 1), 1) != g_psp) return false;
  HostProcess owner = SlotProcess(slot);
  return owner.pid == g_resident_process.pid && owner.start == g_resident_process.start;
}

void FormatPrivate() {
  CloseLock();
  mem::DetachShared();
  g_path.clear();
  g_resident = false;
  FormatArea();
  g_psp = chain::ClaimProgram(kTestProgramParagraphs, ProgramName());
  RecordOwner(g_psp, Self());
}

uint16_t ProgramSegment() {
  return g_psp;
}

}  // namespace pc::mcb
