// The manual HELPGEN writes: sections, printed pages of three sections with their footers,
// the plain line characters, the block it leaves out, and the help file as DOS reads it.
#include "helpgen/manual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "helpgen_fixture.h"

namespace {

const std::string kIndent(10, ' ');

std::string Footer(int page) {
  return std::string(35, ' ') + "Page " + std::to_string(page) + "\f";
}

// The manual of the help lines, line by line; the counts of lines read go to counts.
std::vector<std::string> Manual(const std::vector<std::string>& help,
                                std::vector<int32_t>* counts = nullptr) {
  size_t next = 0;
  std::vector<std::string> manual;
  helpgen::WriteManual({[&](std::string& line) {
                          if (next >= help.size()) return false;
                          line = help[next++];
                          return true;
                        },
                        [&](const std::string& line) { manual.push_back(line); },
                        [&](int32_t lines_read) {
                          if (counts) counts->push_back(lines_read);
                        }});
  return manual;
}

// A help page: its header with the title and 14 lines "title k".
std::vector<std::string> Page(const std::string& title) {
  std::vector<std::string> page = {".@111" + title};
  for (int k = 1; k <= 14; ++k) page.push_back(title + " " + std::to_string(k));
  return page;
}
// The page's section of the manual: a blank line, the title underlined, the 14 lines.
std::vector<std::string> Section(const std::string& title) {
  std::vector<std::string> section = {" ", kIndent + title,
                                      kIndent + std::string(title.size(), '=')};
  for (int k = 1; k <= 14; ++k) section.push_back(kIndent + title + " " + std::to_string(k));
  return section;
}
void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

TEST(Manual, SevenHelpPagesMakeThreePrintedPages) {
  std::vector<std::string> help, expected;
  for (int p = 1; p <= 7; ++p) Append(help, Page("Topic " + std::to_string(p)));
  for (int printed = 0; printed < 2; ++printed) {
    for (int p = 1; p <= 3; ++p)
      Append(expected, Section("Topic " + std::to_string(3 * printed + p)));
    while (expected.size() % 60 < 59) expected.push_back(" ");  // filled up to 59 lines
    expected.push_back(Footer(printed + 1));
  }
  Append(expected, Section("Topic 7"));  // the last page is not filled up
  expected.push_back(Footer(3));
  EXPECT_EQ(Manual(help), expected);
  EXPECT_EQ(expected.size(), 60u + 60u + 18u);
}

TEST(Manual, APageFullerThan59LinesGetsItsFooterAtOnce) {
  std::vector<std::string> help = {".@111A", ".@111B", ".@111C"};
  for (int k = 0; k < 60; ++k) help.push_back("x");
  help.push_back(".@111D");
  const std::vector<std::string> manual = Manual(help);
  ASSERT_EQ(manual.size(), 3u * 3 + 60 + 1 + 3 + 1);
  EXPECT_EQ(manual[69], Footer(1));
  EXPECT_EQ(manual[71], kIndent + "D");
  EXPECT_EQ(manual.back(), Footer(2));
}

TEST(Manual, HeadersAndTheirTitles) {
  struct Case {
    std::string header;
    std::vector<std::string> section;
  };
  const Case cases[] = {
      {".@111Title", {" ", kIndent + "Title", kIndent + "====="}},
      {".@abc", {kIndent}},     // five characters: an empty title, no underline
      {".@ab", {kIndent}},      // shorter still: no title either
      {".@", {kIndent + " "}},  // nothing after .@: a blank
      {".@111\xDA T \xBF", {" ", kIndent + "+ T +", kIndent + "====="}},
      {"x.@111Title", {kIndent + "x.@111Title"}},  // not at the start: an ordinary line
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = c.section;
    expected.push_back(Footer(1));
    EXPECT_EQ(Manual({c.header}), expected) << c.header;
  }
}

TEST(Manual, LineCharactersBecomePlainOthersStay) {
  struct Case {
    std::string line, written;
  };
  const Case cases[] = {
      {"\xDA\xC4\xC4\xBF", "+--+"},
      {"\xC0\xC1\xD9", "+|+"},
      {"\xB3 x \xB3", "| x |"},
      {"\xC9\xCD\xBB\xBA\xC2\xC3\x82\xFB", "\xC9\xCD\xBB\xBA\xC2\xC3\x82\xFB"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Manual({c.line}), (std::vector<std::string>{kIndent + c.written, Footer(1)}))
        << c.written;
  }
}

TEST(Manual, ALineWithDPcCLeavesOutItsBlockOf43Lines) {
  std::vector<std::string> help = {"before", "the d PC C line"};
  for (int k = 1; k <= 42; ++k) help.push_back(k == 5 ? ".@111Hidden" : "dropped");
  help.push_back("after");
  std::vector<int32_t> counts;
  EXPECT_EQ(Manual(help, &counts),
            (std::vector<std::string>{kIndent + "before", kIndent + "after", Footer(1)}));
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 47}));

  // A text that ends inside the block ends the manual there.
  help.resize(20);
  EXPECT_EQ(Manual(help), (std::vector<std::string>{kIndent + "before", Footer(1)}));
  EXPECT_EQ(Manual({}), (std::vector<std::string>{Footer(1)}));
}

class ManualFile : public helpgentest::MachineTest {
 protected:
  std::string Convert(const std::string& help) {
    WriteFile("QVT/QVT44.HLP", help);
    counted = 0;
    helpgen::ConvertHelpFile("QVT44.HLP", "C:\\QVT\\MANUAL.TXT",
                             [this](int32_t n) { counted = n; });
    return ReadFile("QVT/MANUAL.TXT");
  }
  int32_t counted = 0;
};

TEST_F(ManualFile, LinesAsDosReadsThemAndCtrlZEndsTheText) {
  const std::string a = kIndent + "A\r\n", b = kIndent + "B\r\n", end = Footer(1) + "\r\n";
  struct Case {
    const char* what;
    std::string help, manual;
  };
  const Case cases[] = {
      {"CR LF", "A\r\nB\r\n", a + b + end},
      {"LF and no final line end", "A\nB", a + b + end},
      {"a lone CR", "A\rB\r\n", a + b + end},
      {"Ctrl-Z inside a line",
       "A\r\nB\x1A"
       "C\r\nD\r\n",
       a + b + end},
      {"Ctrl-Z at the start of a line",
       "A\r\n\x1A"
       "B\r\n",
       a + end},
      {"an empty file", "", end},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.help), c.manual) << c.what;
}

TEST_F(ManualFile, ABinaryFileAndATenMegabyteFile) {
  // Every byte but Ctrl-Z, lines of any length: lines come out indented, nothing breaks.
  std::string binary;
  for (int i = 0; i < 70000; ++i) binary += char(i * 7 % 256 == 26 ? 0 : i * 7 % 256);
  const std::string manual = Convert(binary);
  EXPECT_EQ(manual.substr(manual.size() - Footer(1).size() - 2), Footer(1) + "\r\n");
  EXPECT_GT(counted, 0);

  // 10 MB of help pages of 15 lines: a printed page for every three, each of 60 lines.
  std::string page = ".@111Title\r\n";
  for (int k = 0; k < 14; ++k) page += std::string(60, 'x') + "\r\n";
  const int pages = int(10'000'000 / page.size()) + 1;
  std::string help;
  help.reserve(size_t(pages) * page.size());
  for (int p = 0; p < pages; ++p) help += page;
  const std::string big = Convert(help);
  EXPECT_EQ(counted, pages * 15) << "a count past 32767 lines";
  const int printed = (pages + 2) / 3;
  EXPECT_NE(big.find(Footer(printed) + "\r\n", big.size() - 60), std::string::npos);
  size_t at = 0, full_pages = 0;
  for (size_t ff; (ff = big.find('\f', at)) != std::string::npos; at = ff + 3) {
    const std::string printed_page = big.substr(at, ff + 3 - at);
    if (ff + 3 < big.size()) {
      EXPECT_EQ(std::count(printed_page.begin(), printed_page.end(), '\n'), 60);
      ++full_pages;
    }
  }
  EXPECT_EQ(full_pages, size_t(printed - 1));
}

}  // namespace
