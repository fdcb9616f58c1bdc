// DOS file handles: open modes, reading, writing, random access, lengths.
#include <sys/statvfs.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "tests/platform/dos_fixture.h"

namespace dostest {
namespace {

using pc::dos::Mode;

// Collects lines until ReadLine answers false, which at the end of the file it does without
// raising an error. A last line without a line end still counts, and a line end at the very end
// adds no empty line: "a\r\nb\r\n" gives two lines.
std::vector<std::string> ReadLines(pc::dos::Handle h) {
  std::vector<std::string> lines;
  for (std::string line; pc::dos::ReadLine(h, line);) lines.push_back(line);
  return lines;
}

TEST_F(DosTest, OpenModes) {
  Put("c/OLD.TXT", "0123456789");
  Put("c/DIR/X", "");
  struct Case {
    const char* name;
    Mode mode;
    int16_t code;  // 0: opens
  } cases[] = {
      {"MISSING.TXT", Mode::Input, pc::kErrFileNotFound},
      {"DIR", Mode::Input, pc::kErrPathAccess},
      {"DIR", Mode::Output, pc::kErrPathAccess},
      {"C:\\", Mode::Random, pc::kErrPathAccess},
      {"NODIR\\X.TXT", Mode::Append, pc::kErrPathNotFound},
      {"OLD.TXT", Mode::Input, 0},
  };
  for (const Case& c : cases) {
    errors_.clear();
    pc::dos::Handle h = pc::dos::Open(c.name, c.mode);
    EXPECT_EQ(h >= 0, c.code == 0) << c.name;
    EXPECT_EQ(LastCode(), c.code) << c.name;
    if (h >= 0) pc::dos::Close(h);
  }

  // Append starts at the end of what is there, 10 bytes and then 3 more, and makes a file that is
  // missing. Output drops the old content, so the 13 bytes become 2.
  ASSERT_TRUE(WriteDos("OLD.TXT", "abc", Mode::Append));
  EXPECT_EQ(Get("c/OLD.TXT"), "0123456789abc");
  ASSERT_TRUE(WriteDos("APP.TXT", "new", Mode::Append));
  EXPECT_EQ(Get("c/APP.TXT"), "new");
  ASSERT_TRUE(WriteDos("OLD.TXT", "xy", Mode::Output));
  EXPECT_EQ(Get("c/OLD.TXT"), "xy");
}

TEST_F(DosTest, RandomAccessReadsAndWritesAnyByte) {
  pc::dos::Handle h = pc::dos::Open("CFG.DAT", Mode::Random);
  ASSERT_GE(h, 0);
  EXPECT_TRUE(pc::dos::AtEnd(h));
  ASSERT_TRUE(pc::dos::Write(h, "ABCDEFGH", 8));
  EXPECT_EQ(pc::dos::Tell(h), 8);
  EXPECT_EQ(pc::dos::Length(h), 8);
  char got[8] = {};
  ASSERT_TRUE(pc::dos::Seek(h, 2));
  EXPECT_FALSE(pc::dos::AtEnd(h));
  EXPECT_EQ(pc::dos::Read(h, got, 3), 3);
  EXPECT_EQ(std::string(got, 3), "CDE");
  // A write over bytes that were read ahead is what the next read sees.
  ASSERT_TRUE(pc::dos::Seek(h, 4));
  ASSERT_TRUE(pc::dos::Write(h, "xy", 2));
  ASSERT_TRUE(pc::dos::Seek(h, 0));
  EXPECT_EQ(pc::dos::Read(h, got, 8), 8);
  EXPECT_EQ(std::string(got, 8), "ABCDxyGH");
  EXPECT_TRUE(pc::dos::AtEnd(h));
  EXPECT_EQ(pc::dos::Read(h, got, 8), 0);
  // Writing past the end extends the file.
  ASSERT_TRUE(pc::dos::Seek(h, 10));
  // The position 10 lies two bytes past the length of 8. The write puts its byte at offset 10, the
  // length becomes 11, and the gap at 8 and 9 reads as zeros.
  ASSERT_TRUE(pc::dos::Write(h, "Z", 1));
  EXPECT_EQ(pc::dos::Length(h), 11);
  pc::dos::Close(h);
  EXPECT_EQ(Get("c/CFG.DAT"), std::string("ABCDxyGH\0\0Z", 11));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DosTest, ReadsMatchTheFileInChunksOfAnySize) {
  std::string content(300000, '\0');
  std::mt19937 random(7);
  for (char& c : content) c = char(random());
  Put("c/BIG.BIN", content);
  pc::dos::Handle h = pc::dos::Open("BIG.BIN", Mode::Input);
  std::string got;
  std::vector<char> chunk(200000);
  // The first five reads take 282920 bytes. The sixth asks for 70000 and gets the 17080 that are
  // left, and the last gets 0, so both a short read and a read at the end count as success.
  for (int32_t size : {1, 999, 16384, 65536, 200000, 70000, 3}) {
    int32_t n = pc::dos::Read(h, chunk.data(), size);
    ASSERT_GE(n, 0);
    got.append(chunk.data(), n);
  }
  EXPECT_EQ(got.size(), content.size());
  EXPECT_TRUE(got == content);
  ASSERT_TRUE(pc::dos::Seek(h, 123457));
  EXPECT_EQ(pc::dos::Read(h, chunk.data(), 10), 10);
  EXPECT_EQ(std::string(chunk.data(), 10), content.substr(123457, 10));
}

TEST_F(DosTest, ModesLimitWhatAHandleDoes) {
  Put("c/IN.TXT", "text");
  pc::dos::Handle in = pc::dos::Open("IN.TXT", Mode::Input);
  pc::dos::Handle out = pc::dos::Open("OUT.TXT", Mode::Output);
  char c;
  std::string line;
  EXPECT_FALSE(pc::dos::Write(in, "x", 1));
  EXPECT_EQ(pc::dos::Read(out, &c, 1), -1);
  EXPECT_FALSE(pc::dos::ReadLine(out, line));
  EXPECT_EQ(errors_, std::vector<int16_t>(3, pc::kErrBadFileMode));
  EXPECT_EQ(Get("c/IN.TXT"), "text");
}

TEST_F(DosTest, HandlesThatAreNotOpenAreBad) {
  pc::dos::Handle closed = pc::dos::Open("X.TXT", Mode::Output);
  pc::dos::Close(closed);
  char c;
  std::string line;
  // Each use turns the call's own sign of failure into true: false for Close, Write, ReadLine and
  // Seek, -1 for Read, Tell and Length. AtEnd answers true for a bad handle, so a loop that runs
  // until the end stops.
  std::function<bool(pc::dos::Handle)> uses[] = {
      [](pc::dos::Handle h) { return !pc::dos::Close(h); },
      [&](pc::dos::Handle h) { return pc::dos::Read(h, &c, 1) == -1; },
      [](pc::dos::Handle h) { return !pc::dos::Write(h, "x", 1); },
      [&](pc::dos::Handle h) { return !pc::dos::ReadLine(h, line); },
      [](pc::dos::Handle h) { return !pc::dos::Seek(h, 0); },
      [](pc::dos::Handle h) { return pc::dos::Tell(h) == -1; },
      [](pc::dos::Handle h) { return pc::dos::Length(h) == -1; },
      [](pc::dos::Handle h) { return pc::dos::AtEnd(h); },
  };
  for (pc::dos::Handle h : {closed, -1, 0, 4, 1000}) {
    for (auto& use : uses) {
      errors_.clear();
      EXPECT_TRUE(use(h)) << h;
      EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrBadFileNumber}) << h;
    }
  }
}

TEST_F(DosTest, TwentyFilesCanBeOpenAtOnce) {
  std::vector<pc::dos::Handle> open;
  for (int i = 0; i < 20; ++i) {
    open.push_back(pc::dos::Open("F" + std::to_string(i), Mode::Output));
    ASSERT_GE(open.back(), 0);
  }
  // All 20 places are taken, and the device needs one as much as a file does, so even NUL is
  // refused.
  EXPECT_EQ(pc::dos::Open("NUL", Mode::Output), -1);
  EXPECT_EQ(errors_, std::vector<int16_t>{pc::kErrTooManyFiles});
  pc::dos::Close(open[7]);
  EXPECT_GE(pc::dos::Open("AGAIN", Mode::Output), 0);
  pc::dos::Reset();
  EXPECT_FALSE(pc::dos::Close(open[0]));
}

TEST_F(DosTest, LinesEndInCrLfLoneCrOrLoneLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\nc", {"a", "b", "c"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\rc\r", {"a", "b", "c"}},
      {"a\nb\n\nc\n", {"a", "b", "", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two ends
      {"\r\n", {""}},
      {"", {}},
      {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
      // Lines longer than the stretch the end is looked for in at a time.
      {std::string(300, 'a') + "\rb\n" + std::string(255, 'c') + "\r\nd",
       {std::string(300, 'a'), "b", std::string(255, 'c'), "d"}},
  };
  for (const Case& c : cases) {
    Put("c/T.TXT", c.text);
    pc::dos::Handle h = pc::dos::Open("T.TXT", Mode::Input);
    EXPECT_EQ(ReadLines(h), c.lines) << testing::PrintToString(c.text);
    EXPECT_TRUE(pc::dos::AtEnd(h));
    pc::dos::Close(h);
  }
}

// Wherever the read-ahead ends, a CR LF across its end is one line end: when the file is read
// from its start, and when reading starts after a jump, where the read-aheads are smaller.
TEST_F(DosTest, ACrLfAcrossReadAheadsIsOneLineEnd) {
  std::string line(100, 'x');
  // A line and its CR LF take 102 bytes. Shifts of 0 to 101 move the pattern on by one byte each
  // time, so whatever offset past the first line a read-ahead ends at, one of the shifts puts it
  // between a CR and its LF.
  for (size_t shift = 0; shift < line.size() + 2; ++shift) {
    std::string text = std::string(shift, 's') + "\r\n";
    for (int i = 0; i < 2000; ++i) text += line + "\r\n";
    Put("c/T.TXT", text);
    for (int32_t jump : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "shift " << shift << ", from byte " << jump);
      pc::dos::Handle h = pc::dos::Open("T.TXT", Mode::Input);
      ASSERT_TRUE(pc::dos::Seek(h, jump));
      std::vector<std::string> lines = ReadLines(h);
      pc::dos::Close(h);
      ASSERT_EQ(lines.size(), 2001u);
      // From byte 1 the first line has lost one 's', so shift 5 leaves 4. With shift 0 the jump
      // lands on the LF, which ends an empty line, so there are still 2001 lines; the min keeps
      // the unsigned length from wrapping below 0.
      EXPECT_EQ(lines[0], text.substr(size_t(jump), shift - std::min<size_t>(shift, jump)));
      for (size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(lines[i], line) << i;
    }
  }
}

TEST_F(DosTest, LongLinesAreCutAndTheirRestSkipped) {
  Put("c/T.TXT", std::string(40000, 'a') + "\r\nnext\n" + std::string(32767, 'b') + "\nend");
  pc::dos::Handle h = pc::dos::Open("T.TXT", Mode::Input);
  std::vector<std::string> lines = ReadLines(h);
  // 32767 bytes is the most a line gives. Of the 40000 the other 7233 are dropped up to the line
  // end and do not come back as a line of their own. A line of just 32767 is whole, and its line
  // end adds no empty line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(32767, 'a'));
  EXPECT_EQ(lines[1], "next");
  EXPECT_EQ(lines[2], std::string(32767, 'b'));
  EXPECT_EQ(lines[3], "end");
}

// A handle that gathers its writes sends them on when the next write would overfill the buffer,
// at a seek, a commit and the close; a write larger than the buffer goes straight to the file.
// Position and length count the gathered bytes all along.
TEST_F(DosTest, GatheredWritesReachTheFileWhenTheBufferFillsAndAtSeekCommitAndClose) {
  pc::dos::Handle h = pc::dos::Open("OUT.TXT", Mode::Output);
  // The buffer holds 8 bytes: 3 and 5 fill it and nothing is sent. The ninth byte sends those 8
  // and waits itself. For the write of 9, the waiting "jk" goes first, which keeps the bytes in
  // order.
  pc::dos::GatherWrites(h, 8);
  struct Step {
    const char* what;
    std::function<bool()> step;
    std::string file;  // what the file holds afterwards
  } steps[] = {
      {"a write", [&] { return pc::dos::Write(h, "abc", 3); }, ""},
      {"one that fills the buffer", [&] { return pc::dos::Write(h, "defgh", 5); }, ""},
      {"one more", [&] { return pc::dos::Write(h, "i", 1); }, "abcdefgh"},
      {"the commit", [&] { return pc::dos::Commit(h); }, "abcdefghi"},
      {"a write", [&] { return pc::dos::Write(h, "jk", 2); }, "abcdefghi"},
      {"one larger than the buffer", [&] { return pc::dos::Write(h, "ABCDEFGHI", 9); },
       "abcdefghijkABCDEFGHI"},
      {"a write", [&] { return pc::dos::Write(h, "l", 1); }, "abcdefghijkABCDEFGHI"},
      {"a seek", [&] { return pc::dos::Seek(h, 0); }, "abcdefghijkABCDEFGHIl"},
      {"a write over the start", [&] { return pc::dos::Write(h, "0", 1); },
       "abcdefghijkABCDEFGHIl"},
  };
  int32_t length = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_TRUE(s.step());
    // Get reads the host's file without the handle, so bytes still waiting do not show.
    EXPECT_EQ(Get("c/OUT.TXT"), s.file);
    // The seek takes the position back to 0 while the length stays, so the length is the furthest
    // position seen: 21 after the "l", with Tell at 1 in the last step.
    length = std::max(length, pc::dos::Tell(h));
    EXPECT_EQ(pc::dos::Length(h), length);
  }
  EXPECT_EQ(length, 21);
  EXPECT_TRUE(pc::dos::Close(h));
  EXPECT_EQ(Get("c/OUT.TXT"), "0bcdefghijkABCDEFGHIl");
  EXPECT_TRUE(errors_.empty());
}

// A file replaced while a handle or a lock holds it keeps its blocks until that lets go; then
// they come back, though the call that let go does not wait for them.
TEST_F(DosTest, AReplacedFileIsFreedOnceTheLastHandleOrLockLetsGo) {
  // A disk of its own keeps other programs' writes out of the free-space count. As a local it is
  // unmounted before TearDown removes the base directory.
  SmallDisk disk(Host("small"), 256);
  if (!disk.mounted) GTEST_SKIP() << "no small file system can be mounted here";
  MapDrive('F', Host("small"));
  const auto free_bytes = [&] {
    struct statvfs vfs;
    return statvfs(Host("small").c_str(), &vfs) == 0 ? int64_t(vfs.f_bavail * vfs.f_frsize) : -1;
  };
  constexpr int64_t kOld = 128 * 1024;
  pc::dos::Handle h = -1;
  struct Case {
    const char* holder;
    std::function<void()> hold, let_go;
  } cases[] = {
      {"a handle", [&] { h = pc::dos::Open("F:\\OLD.DAT", Mode::Input); },
       [&] { EXPECT_TRUE(pc::dos::Close(h)); }},
      {"a lock", [] { EXPECT_TRUE(pc::dos::Lock("F:\\OLD.DAT")); },
       [] { pc::dos::Unlock("F:\\OLD.DAT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    Put("small/OLD.DAT", std::string(kOld, 'o'));
    Put("small/NEW.DAT", "new");
    // Taken with both files on the disk. The replace gives NEW.DAT's content the old name, so
    // freeing the old blocks must bring the count to held plus 128 KiB.
    const int64_t held = free_bytes();
    c.hold();
    ASSERT_TRUE(pc::dos::Replace("F:\\NEW.DAT", "F:\\OLD.DAT"));
    EXPECT_LT(free_bytes(), held + kOld);
    c.let_go();
    // The blocks may come back after the call has returned, so this looks every 10 ms for up to
    // about 5 seconds.
    for (int i = 0; i < 500 && free_bytes() < held + kOld; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(free_bytes(), held + kOld);
    EXPECT_EQ(ReadDos("F:\\OLD.DAT"), "new");
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(DosTest, ReadLineAndReadShareOnePosition) {
  Put("c/T.TXT", "first\r\nsecond\r\nthird");
  pc::dos::Handle h = pc::dos::Open("T.TXT", Mode::Input);
  std::string line;
  ASSERT_TRUE(pc::dos::ReadLine(h, line));
  // The position counts bytes handed out and not those read ahead: "first" and its CR LF are 7.
  EXPECT_EQ(pc::dos::Tell(h), 7);
  char got[6];
  EXPECT_EQ(pc::dos::Read(h, got, 6), 6);
  EXPECT_EQ(std::string(got, 6), "second");
  // The read stopped at 13, just before a CR LF, so the line that is left there is empty.
  ASSERT_TRUE(pc::dos::ReadLine(h, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(pc::dos::ReadLine(h, line));
  EXPECT_EQ(line, "third");
  EXPECT_FALSE(pc::dos::ReadLine(h, line));
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace dostest
