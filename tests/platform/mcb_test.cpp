// The memory-control-block chain in the shared memory file, across real processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "platform/mcb.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/vectors.h"

namespace {

using pc::mcb::Allocate;
using pc::mcb::Free;
using pc::mcb::LargestFree;
using pc::mcb::Resize;

// A block is one header paragraph followed by its memory, so the memory starts at segment + 1 and
// the next header stands at segment + 1 + size. The size counts 16-byte paragraphs without the
// header: a block of 100 with its header at 0x1000 is followed by a header at 0x1065.
struct Block {
  uint16_t segment;  // of the header
  uint8_t type;
  // Zero marks a free block; otherwise this is the program segment of the holder.
  uint16_t owner;
  uint16_t size;
  std::string name;
};

// Walks the chain as a DOS program does, from the list of lists. Returns what is wrong with
// it, or "" when it is sound.
std::string ChainFault(std::vector<Block>& blocks) {
  blocks.clear();
  uint16_t lol_seg, lol_off;
  pc::mcb::ListOfLists(lol_seg, lol_off);
  // The word just before the list of lists holds the segment of the first header. The walk counts
  // in 32 bits so that a damaged size cannot wrap round to a low segment: 0x9000 + 1 + 0x8000
  // gives 0x11001, which the check against the top catches. Each step moves up by at least one
  // paragraph, so the loop ends on any data.
  uint32_t segment = pc::mem::PeekWord(lol_seg, uint16_t(lol_off - 2));
  uint32_t top = pc::mem::ConventionalEnd() / 16;
  for (;;) {
    if (segment >= top) return "chain runs past the top at " + std::to_string(segment);
    Block b{uint16_t(segment), pc::mem::PeekByte(uint16_t(segment), 0),
            pc::mem::PeekWord(uint16_t(segment), 1), pc::mem::PeekWord(uint16_t(segment), 3), ""};
    // The name ends at a zero byte or after eight characters, so a full-length name has no
    // terminator.
    for (uint16_t i = 8; i < 16 && pc::mem::PeekByte(b.segment, i); ++i)
      b.name += char(pc::mem::PeekByte(b.segment, i));
    if (b.type != 'M' && b.type != 'Z') return "bad block type at " + std::to_string(segment);
    // Free neighbours mean a missed merge: a request that fits the two together would be refused.
    if (!blocks.empty() && blocks.back().owner == 0 && b.owner == 0)
      return "two free blocks side by side at " + std::to_string(segment);
    blocks.push_back(b);
    segment += 1u + b.size;
    // The last block must end exactly at the top, or some paragraphs would belong to no block.
    if (b.type == 'Z') return segment == top ? "" : "last block ends short of the top";
  }
}

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. On a fault
// the test is marked as failed and the caller gets the blocks read before it.
std::vector<Block> SoundChain() {
  std::vector<Block> blocks;
  EXPECT_EQ(ChainFault(blocks), "");
  return blocks;
}

// A program's own block counts too, as it is its own owner: a program with one allocation gives
// two blocks, in order of address.
std::vector<Block> OwnedBy(uint16_t psp) {
  std::vector<Block> owned;
  for (const Block& b : SoundChain())
    if (b.owner == psp) owned.push_back(b);
  return owned;
}

TEST(MemoryChain, TestProgramHoldsItsBlockAtTheStartOfTheChain) {
  pc::BootForTest();
  std::vector<Block> blocks = SoundChain();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].owner, pc::mcb::ProgramSegment());
  // The program segment is the memory of the block, one paragraph behind its header.
  EXPECT_EQ(blocks[0].segment + 1, pc::mcb::ProgramSegment());
  EXPECT_EQ(blocks[0].name, "TEST");
  EXPECT_EQ(blocks[1].owner, 0);
  EXPECT_EQ(blocks[1].size, LargestFree());
}

// A sequence of DOS memory calls on handles; after every call the chain must still be sound,
// and once every handle is freed again the memory must be one free block as at the start.
struct Op {
  char call;  // 'a' allocate into handle, 'f' free handle, 'r' resize handle
  int handle;
  // Not used by 'f', where the cases pass 0.
  uint16_t paragraphs;
  // For 'a', success means a segment other than 0; even a request for 0 paragraphs is expected to
  // give one.
  bool ok;
  int same_place_as = -1;  // the handle whose former place an allocation must reuse
};

struct ChainCase {
  const char* what;
  std::vector<Op> ops;
};

// The chain is walked after each step, refused calls included, so the trace names the first step
// that broke it.
TEST(MemoryChain, AllocateFreeAndResizeKeepTheChainSound) {
  // The sizes follow from the one paragraph a header costs. Taking 50 from a hole of 100 leaves
  // 100 - 50 - 1 = 49, and taking 99 leaves a free block of size 0. A block of 100 with a free 100
  // behind it can grow to 100 + 1 + 100 = 201 but not to 202; cut down to 10, it leaves 201 - 10 -
  // 1 = 190.
  const ChainCase cases[] = {
      {"freed blocks merge back into one",
       {{'a', 0, 100, true},
        {'a', 1, 200, true},
        {'a', 2, 300, true},
        {'f', 1, 0, true},
        {'f', 0, 0, true},
        {'f', 2, 0, true}}},
      {"allocation takes the first hole that fits",
       {{'a', 0, 100, true},
        {'a', 1, 100, true},
        {'a', 2, 100, true},
        {'f', 1, 0, true},
        {'a', 3, 200, true},
        {'a', 4, 50, true, 1},
        {'a', 5, 49, true}}},
      {"a hole one paragraph too large leaves an empty free block",
       {{'a', 0, 100, true}, {'a', 1, 100, true}, {'f', 0, 0, true}, {'a', 2, 99, true, 0}}},
      {"growing takes in the free block behind, shrinking gives it back",
       {{'a', 0, 100, true},
        {'a', 1, 100, true},
        {'a', 2, 100, true},
        {'f', 1, 0, true},
        {'r', 0, 201, true},
        {'r', 0, 202, false},
        {'r', 0, 10, true},
        {'a', 3, 190, true}}},
      {"growing fails when the block behind is taken",
       {{'a', 0, 100, true}, {'a', 1, 100, true}, {'r', 0, 101, false}, {'r', 1, 5000, true}}},
      {"asking for more than there is fails",
       {{'a', 0, 0xFFFF, false}, {'a', 1, 0, true}, {'a', 2, 1, true}}},
      {"a block cannot be freed or resized twice",
       {{'a', 0, 100, true}, {'f', 0, 0, true}, {'f', 0, 0, false}, {'r', 0, 50, false}}},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    pc::BootForTest();
    uint16_t initial = LargestFree();
    // A handle keeps its segment after it is freed. The second free of a block and same_place_as
    // both rely on that.
    std::map<int, uint16_t> segments;
    for (size_t step = 0; step < c.ops.size(); ++step) {
      const Op& op = c.ops[step];
      SCOPED_TRACE("step " + std::to_string(step));
      if (op.call == 'a') {
        uint16_t seg = Allocate(op.paragraphs);
        EXPECT_EQ(seg != 0, op.ok);
        if (op.same_place_as >= 0) {
          EXPECT_EQ(seg, segments[op.same_place_as]);
        }
        if (seg) segments[op.handle] = seg;
      } else if (op.call == 'f') {
        EXPECT_EQ(Free(segments[op.handle]), op.ok);
      } else {
        EXPECT_EQ(Resize(segments[op.handle], op.paragraphs), op.ok);
      }
      SoundChain();
    }
    // The loop runs over a copy of the chain, so it is not disturbed when Free merges blocks. The
    // program's own block is passed over because it was there at boot.
    for (const Block& b : SoundChain())
      if (b.owner != 0 && b.segment + 1 != pc::mcb::ProgramSegment()) Free(uint16_t(b.segment + 1));
    EXPECT_EQ(SoundChain().size(), 2u);
    EXPECT_EQ(LargestFree(), initial);
  }
}

TEST(MemoryChain, BlocksTakeTheProgramsNameAndOwner) {
  pc::BootForTest();
  uint16_t seg = Allocate(0x40);
  ASSERT_NE(seg, 0);
  EXPECT_EQ(pc::mem::PeekWord(uint16_t(seg - 1), 1), pc::mcb::ProgramSegment());
  std::vector<Block> owned = OwnedBy(pc::mcb::ProgramSegment());
  ASSERT_EQ(owned.size(), 2u);
  EXPECT_EQ(owned[1].name, "TEST");
}

// A new owner must not find the last one's bytes: a resident program's identification record
// left in freed memory would be found by the next program placed there.
TEST(MemoryChain, NewMemoryIsClearedOfWhatTheLastOwnerLeft) {
  pc::BootForTest();
  uint16_t a = Allocate(0x20), b = Allocate(0x20);
  for (uint16_t off = 0; off < 0x200; ++off) pc::mem::PokeByte(a, off, 0xAA);
  for (uint16_t off = 0; off < 0x200; ++off) pc::mem::PokeByte(b, off, 0xBB);
  ASSERT_TRUE(Free(a));
  ASSERT_TRUE(Free(b));
  // Both blocks are free again and merged, and the first hole that fits starts at a. Any other
  // place would make the check below read memory that was never marked.
  ASSERT_EQ(Allocate(0x20), a);
  // 0x20 + 1 + 0x20 = 0x41 paragraphs, or 0x410 bytes: a's memory, b's header and b's memory.
  ASSERT_TRUE(Resize(a, 0x41));  // takes in b's old header and data
  for (uint16_t off = 0; off < 0x410; ++off)
    ASSERT_EQ(pc::mem::PeekByte(a, off), 0) << "offset " << off;
}

TEST(MemoryChain, LargestFreeIsWhatCanStillBeAllocated) {
  pc::BootForTest();
  uint16_t largest = LargestFree();
  EXPECT_GT(largest * 16, 104000);
  EXPECT_EQ(Allocate(uint16_t(largest + 1)), 0);
  uint16_t all = Allocate(largest);
  ASSERT_NE(all, 0);
  EXPECT_EQ(LargestFree(), 0);
  EXPECT_EQ(Allocate(1), 0);
  ASSERT_TRUE(Resize(all, 1000));
  // Of the whole, 1000 paragraphs stay with the block and one goes to the header of the new free
  // block.
  EXPECT_EQ(LargestFree(), largest - 1001);
}

TEST(MemoryChain, DamagedChainIsLeftAlone) {
  pc::BootForTest();
  uint16_t a = Allocate(0x20);
  ASSERT_NE(a, 0);
  // The header lies one paragraph below the memory, with the type in its first byte. 'X' is
  // neither 'M' nor 'Z', so the calls below must refuse to work on the chain, and must not mend
  // the byte either.
  pc::mem::PokeByte(uint16_t(a - 1), 0, 'X');
  EXPECT_EQ(Allocate(1), 0);
  EXPECT_FALSE(Free(a));
  EXPECT_FALSE(Resize(a, 0x10));
  EXPECT_EQ(LargestFree(), 0);
  EXPECT_EQ(pc::mem::PeekByte(uint16_t(a - 1), 0), 'X');
}

TEST(MemoryChain, OnlyBlockStartsCanBeFreed) {
  pc::BootForTest();
  uint16_t a = Allocate(0x20);
  // One segment inside a block, one that is no block at all, and one above conventional memory.
  // The last line shows that the refusals left the real block in place.
  EXPECT_FALSE(Free(uint16_t(a + 1)));
  EXPECT_FALSE(Free(0));
  EXPECT_FALSE(Free(0xB800));
  EXPECT_TRUE(Free(a));
}

// Programs of one machine in separate processes, sharing one memory file.
class SharedMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::BootForTest();
    // The process id and test name keep simultaneous runs apart. Leftovers are removed first,
    // since a process id can come round again.
    dir_ = std::filesystem::temp_directory_path() /
           ("qvt-mcb-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "memory").string();
  }
  // The program leaves the machine before the directory with its memory file is deleted. Children
  // end in _exit or by a signal, so this runs in the test process alone.
  void TearDown() override {
    pc::mcb::EndProcess();
    pc::BootForTest();
    std::filesystem::remove_all(dir_);
  }

  bool Start(uint16_t paragraphs) {
    std::string why;
    return pc::mcb::StartProcess(path_, paragraphs, why);
  }

  // Runs body as another program in a child process; it talks to the test through two pipes.
  struct Child {
    pid_t pid;
    int from;  // what the child writes
    int to;    // what the child reads
  };
  // The body gets the descriptor to write to and the one to read from. After it returns, the child
  // ends with _exit, so it never runs on into the rest of the test. A failed EXPECT in the child
  // is not counted in the parent, so the body has to report its findings through the pipe. Each
  // side closes the ends it does not use, which lets a reader see end of file once the other side
  // is gone.
  Child Spawn(const std::function<void(int out, int in)>& body) {
    int up[2], down[2];
    EXPECT_EQ(::pipe(up), 0);
    EXPECT_EQ(::pipe(down), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(up[0]);
      ::close(down[1]);
      body(up[1], down[0]);
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    return {pid, up[0], down[1]};
  }

  static void Say(int fd, const std::string& line) {
    std::string text = line + "\n";
    EXPECT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
  }
  // Reads byte by byte so that nothing behind the newline is taken: a child may already have
  // written its next line. End of file gives what has come so far, or "".
  static std::string Hear(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Closes the pipes before waiting, so that a child still reading from the test sees end of file
  // instead of holding up both.
  static void Reap(const Child& child) {
    ::close(child.from);
    ::close(child.to);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
  }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(SharedMemory, TwoProgramsSeeEachOthersBlocks) {
  ASSERT_TRUE(Start(0x100));
  uint16_t before = LargestFree();
  Child child = Spawn([&](int out, int in) {
    if (!Start(0x1234)) return Say(out, "no start");
    Say(out, std::to_string(pc::mcb::ProgramSegment()) + " " + std::to_string(LargestFree()));
    // Waits until the test has written its byte into this program's block. Without the handshake
    // the child could look too early.
    Hear(in);
    Say(out, std::to_string(pc::mem::PeekByte(pc::mcb::ProgramSegment(), 0x80)));
    Hear(in);
    pc::mcb::EndProcess();
    Say(out, "ended");
  });
  std::istringstream started(Hear(child.from));
  unsigned psp = 0, child_largest = 0;
  // If the child said "no start", the extraction fails and leaves psp at 0, which the next line
  // catches.
  started >> psp >> child_largest;
  ASSERT_NE(psp, 0u);

  std::vector<Block> owned = OwnedBy(uint16_t(psp));
  ASSERT_EQ(owned.size(), 1u);
  EXPECT_EQ(owned[0].size, 0x1234);
  EXPECT_EQ(owned[0].name, "TEST");
  // The child's start costs 0x1234 paragraphs and one for the header.
  EXPECT_EQ(LargestFree(), before - 0x1235);
  EXPECT_EQ(child_largest, LargestFree());

  pc::mem::PokeByte(uint16_t(psp), 0x80, 0x5A);
  Say(child.to, "peek");
  EXPECT_EQ(Hear(child.from), std::to_string(0x5A));
  Say(child.to, "end");
  EXPECT_EQ(Hear(child.from), "ended");
  // The child has called EndProcess but is not reaped yet: its blocks must go back by that call,
  // not by its death.
  EXPECT_TRUE(OwnedBy(uint16_t(psp)).empty());
  EXPECT_EQ(LargestFree(), before);
  Reap(child);
}

TEST_F(SharedMemory, BlocksOfAKilledProgramComeBackAtTheNextStart) {
  ASSERT_TRUE(Start(0x100));
  uint16_t before = LargestFree();
  Child child = Spawn([&](int out, int) {
    if (!Start(0x800) || !Allocate(0x300)) return Say(out, "0");
    Say(out, std::to_string(pc::mcb::ProgramSegment()));
    ::pause();
  });
  uint16_t psp = uint16_t(std::stoi(Hear(child.from)));
  ASSERT_NE(psp, 0);
  // The block of the program itself and the one it allocated.
  EXPECT_EQ(OwnedBy(psp).size(), 2u);

  // Killed and not yet reaped: a zombie is no owner either.
  ::kill(child.pid, SIGKILL);
  siginfo_t info{};
  // WNOWAIT waits for the death but leaves the zombie in place until Reap at the end.
  ASSERT_EQ(::waitid(P_PID, id_t(child.pid), &info, WEXITED | WNOWAIT), 0);
  // Leftovers are cleared away at a start, so the test leaves the machine and starts again.
  pc::mcb::EndProcess();
  ASSERT_TRUE(Start(0x100));
  EXPECT_TRUE(OwnedBy(psp).empty());
  EXPECT_EQ(LargestFree(), before);
  Reap(child);
}

// A program that dies with the timer taken over must not leave the vector leading into memory
// that the next program may be given.
TEST_F(SharedMemory, VectorsAreSharedAndThoseOfAKilledProgramGoBack) {
  ASSERT_TRUE(Start(0x100));
  const pc::vec::FarAddress timer = pc::vec::Get(pc::vec::kTimerTick);
  EXPECT_EQ(timer, (pc::vec::FarAddress{0xF000, 0xFEA5}));
  Child child = Spawn([&](int out, int) {
    if (!Start(0x800)) return Say(out, "0");
    // Points into the child's own block, which is given back once the child is found dead.
    pc::vec::Set(pc::vec::kTimerTick, {pc::mcb::ProgramSegment(), 0x0180});
    Say(out, std::to_string(pc::mcb::ProgramSegment()));
    ::pause();
  });
  uint16_t psp = uint16_t(std::stoi(Hear(child.from)));
  ASSERT_NE(psp, 0);
  EXPECT_EQ(pc::vec::Get(pc::vec::kTimerTick), (pc::vec::FarAddress{psp, 0x0180}));

  ::kill(child.pid, SIGKILL);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, id_t(child.pid), &info, WEXITED | WNOWAIT), 0);
  pc::mcb::EndProcess();
  ASSERT_TRUE(Start(0x100));
  EXPECT_EQ(pc::vec::Get(pc::vec::kTimerTick), timer);
  Reap(child);
}

TEST_F(SharedMemory, ResidentChildKeepsTheProgramsBlocksUntilItDies) {
  Child installer = Spawn([&](int out, int) {
    if (!Start(0x400) || !Allocate(0x40)) return Say(out, "0 0");
    // Tells the installer when the resident is registered. If the installer called EndProcess
    // before KeepResident had run, the blocks could be freed under the resident.
    int ready[2];
    if (::pipe(ready) != 0) return Say(out, "0 0");
    pid_t resident = ::fork();
    if (resident == 0) {
      pc::mcb::KeepResident();
      char c = 'k';
      (void)!::write(ready[1], &c, 1);
      for (;;) ::pause();
    }
    char c;
    (void)!::read(ready[0], &c, 1);
    Say(out, std::to_string(pc::mcb::ProgramSegment()) + " " + std::to_string(resident));
    pc::mcb::EndProcess();
    Say(out, "ended");
  });
  std::istringstream started(Hear(installer.from));
  unsigned psp = 0;
  pid_t resident = 0;
  started >> psp >> resident;
  ASSERT_NE(psp, 0u);
  EXPECT_EQ(Hear(installer.from), "ended");
  Reap(installer);

  ASSERT_TRUE(Start(0x100));
  // The installer has ended and been reaped, yet its two blocks stay, still under its program
  // segment, because the resident lives.
  EXPECT_EQ(OwnedBy(uint16_t(psp)).size(), 2u);

  ::kill(resident, SIGKILL);
  // The resident is a grandchild, so the test cannot wait for it and looks in /proc instead. No
  // line means the process is gone; in the stat line the state follows the name in parentheses, so
  // ") Z" is a zombie.
  auto gone = [&] {
    std::ifstream stat("/proc/" + std::to_string(resident) + "/stat");
    std::string line;
    std::getline(stat, line);
    return line.empty() || line.find(") Z") != std::string::npos;
  };
  // Gives up after 500 waits of 10 ms, about five seconds.
  for (int i = 0; i < 500 && !gone(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(gone());
  pc::mcb::EndProcess();
  ASSERT_TRUE(Start(0x100));
  // All that is left is the program block just taken, perhaps in the resident's old place.
  std::vector<Block> blocks = SoundChain();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].owner, pc::mcb::ProgramSegment());
}

// Two programs allocating, resizing and freeing as fast as they can: each fills its blocks
// with its own mark and checks it is still there, so that a block handed out twice shows.
TEST_F(SharedMemory, ConcurrentAllocationKeepsTheChainSound) {
  ASSERT_TRUE(Start(0x100));
  uint16_t before = LargestFree();
  auto worker = [&](uint8_t mark) {
    // The mark is copied because the returned function outlives the call that holds the parameter.
    return [&, mark](int out, int) {
      if (!Start(0x100)) return Say(out, "no start");
      // Seeded with the mark, so each worker draws its own repeatable numbers; only the
      // interleaving of the two differs between runs.
      std::mt19937 random(mark);
      struct Held {
        uint16_t seg, size;
      };
      std::vector<Held> held;
      auto intact = [&](const Held& h) {
        for (uint32_t i = 0; i < uint32_t(h.size) * 16; ++i)
          if (pc::mem::ReadLinear(h.seg * 16u + i) != mark) return false;
        return true;
      };
      auto fill = [&](const Held& h) {
        for (uint32_t i = 0; i < uint32_t(h.size) * 16; ++i)
          pc::mem::WriteLinear(h.seg * 16u + i, mark);
      };
      for (int round = 0; round < 400; ++round) {
        uint16_t size = uint16_t(1 + random() % 300);
        int choice = held.empty() ? 0 : int(random() % 3);
        size_t pick = held.empty() ? 0 : random() % held.size();
        // With fewer than three blocks held the worker allocates whatever the choice was, so the
        // later branches have blocks to pick from. An allocation that fails for want of memory is
        // no error here.
        if (choice == 0 || held.size() < 3) {
          if (uint16_t seg = Allocate(size)) {
            held.push_back({seg, size});
            fill(held.back());
          }
        } else if (!intact(held[pick])) {
          return Say(out, "block overwritten");
        } else if (choice == 1) {
          if (!Free(held[pick].seg)) return Say(out, "free failed");
          held.erase(held.begin() + long(pick));
        } else if (Resize(held[pick].seg, size)) {
          // A grown block has new paragraphs without the mark, so the whole is filled again. A
          // refused resize keeps the old size and contents.
          held[pick].size = size;
          fill(held[pick]);
        }
      }
      for (const Held& h : held)
        if (!intact(h) || !Free(h.seg)) return Say(out, "block overwritten");
      pc::mcb::EndProcess();
      Say(out, "ok");
    };
  };
  // Both are started before either is heard, so that they run at the same time.
  Child a = Spawn(worker(0x11)), b = Spawn(worker(0x22));
  EXPECT_EQ(Hear(a.from), "ok");
  EXPECT_EQ(Hear(b.from), "ok");
  Reap(a);
  Reap(b);
  SoundChain();
  EXPECT_EQ(LargestFree(), before);
}

TEST_F(SharedMemory, ProgramTooLargeForTheMachineDoesNotStart) {
  ASSERT_TRUE(Start(0x100));
  uint16_t before = LargestFree();
  Child child = Spawn([&](int out, int) {
    // One paragraph more than the largest free block holds, so there is no room for the program
    // block itself.
    Say(out, Start(uint16_t(before + 1)) ? "started" : "refused");
  });
  EXPECT_EQ(Hear(child.from), "refused");
  Reap(child);
  EXPECT_EQ(LargestFree(), before);
}

// A memory file that is no regular file (a device) leaves the program no machine to share: it
// must not start on memory of its own.
TEST_F(SharedMemory, MemoryFileThatIsADeviceStopsTheStart) {
  std::string why;
  EXPECT_FALSE(pc::mcb::StartProcess("/dev/full", 0x100, why));
  EXPECT_EQ(pc::mcb::ProgramSegment(), 0);
  EXPECT_NE(why.find("/dev/full"), std::string::npos) << why;
}

TEST_F(SharedMemory, DamagedFileIsLaidOutAfresh) {
  // The file has the full length of conventional memory, so only its contents show the damage:
  // 0xEE is no block type. The temporary stream closes at the end of the statement, before the
  // start reads the file.
  std::ofstream(path_, std::ios::binary) << std::string(pc::mem::ConventionalEnd(), '\xEE');
  ASSERT_TRUE(Start(0x100));
  std::vector<Block> blocks = SoundChain();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].owner, pc::mcb::ProgramSegment());
}

}  // namespace
