// The manual builder's conversion: help pages become sections, three to a printed page.
#include "helpgen/manual.h"

#include <algorithm>

#include "platform/dos.h"

namespace helpgen {

namespace {

// A line holding this starts a block of 43 lines that stays out of the manual.
const std::string kLeftOut = "d PC C";
constexpr int kLeftOutAfter = 42;
// A printed page: 59 lines, then the footer.
constexpr int32_t kPageBody = 59;
const std::string kIndent(10, ' ');
constexpr size_t kBufferBytes = 4096;

// The printed page being filled.
struct Page {
  int32_t lines = 0, headers = 0, number = 1;
};

void WriteFooter(const ManualStreams& streams, const Page& page) {
  streams.write_line(std::string(35, ' ') + "Page " + std::to_string(page.number) + "\f");
}

// The line characters of a printer that may not have them become plain ones.
std::string PlainLines(std::string line) {
  for (char& c : line) {
    switch (uint8_t(c)) {
      case 192:
      case 218:
      case 191:
      case 217:
        c = '+';
        break;
      case 193:
      case 179:
        c = '|';
        break;
      case 196:
        c = '-';
        break;
    }
  }
  return line;
}

}  // namespace

void WriteManual(const ManualStreams& streams) {
  Page page;
  auto write = [&](const std::string& text) {
    streams.write_line(text);
    ++page.lines;
  };
  int32_t count = 0;  // a long file passes 32767 lines
  std::string line;
  while (streams.next_line(line)) {
    ++count;
    streams.progress(count);
    if (line.find(kLeftOut) != std::string::npos) {
      bool ended = false;
      for (int k = 0; k < kLeftOutAfter && !ended; ++k) ended = !streams.next_line(line);
      // The count the program has always shown: one more than the lines of the block.
      count += kLeftOutAfter + 2;
      if (ended) break;
      continue;
    }
    std::string underline;
    if (line.rfind(".@", 0) == 0) {
      ++page.headers;
      if (line.size() > 2) {
        line = line.substr(std::min<size_t>(5, line.size()));
        underline.assign(line.size(), '=');
      } else {
        line = " ";
      }
    }
    if (page.headers == 4) {  // the fourth section starts the next printed page
      while (page.lines < kPageBody) write(" ");
      WriteFooter(streams, page);
      page = {0, 1, page.number + 1};
    }
    line = PlainLines(line);
    if (!underline.empty()) write(" ");
    write(kIndent + line);
    if (!underline.empty()) write(kIndent + underline);
  }
  WriteFooter(streams, page);
}

void ConvertHelpFile(const std::string& help_file, const std::string& manual_file,
                     const std::function<void(int32_t lines_read)>& progress) {
  const pc::dos::Handle in = pc::dos::Open(help_file, pc::dos::Mode::Input);
  const pc::dos::Handle out = pc::dos::Open(manual_file, pc::dos::Mode::Output);
  std::string buffer;
  auto flush = [&] {
    if (out >= 0 && !buffer.empty()) pc::dos::Write(out, buffer.data(), int32_t(buffer.size()));
    buffer.clear();
  };
  bool ended = false;
  ManualStreams streams{[&](std::string& line) {
                          if (ended || in < 0 || !pc::dos::ReadLine(in, line)) return false;
                          // A Ctrl-Z ends the text; what stands before it on its line is the last
                          // line.
                          const size_t end = line.find('\x1A');
                          if (end == std::string::npos) return true;
                          ended = true;
                          line.resize(end);
                          return end > 0;
                        },
                        [&](const std::string& line) {
                          buffer += line + "\r\n";
                          if (buffer.size() >= kBufferBytes) flush();
                        },
                        progress};
  WriteManual(streams);
  flush();
  if (out >= 0) pc::dos::Close(out);
  if (in >= 0) pc::dos::Close(in);
}

}  // namespace helpgen
