// mkhelp SOURCE OUTPUT: builds the help file from its readable UTF-8 source, in code page 437
// with CR LF line ends. A line starting with ".@" begins a page: ".@", the topic's three-digit
// help context key, then the page title of at most 31 characters; the lines after it, up to
// the next page, are its text: at most 14 lines of at most 62 characters, filled up with empty
// lines to 14. Every page of a topic carries the topic's key, and a topic's pages follow each
// other. Lines starting with "#" are notes and are left out; empty lines at the end of a page
// and before the first are left out too. A source that breaks these rules stops the build with
// the file and the line, and no output is written; so does a character whose code page 437 code
// is a control byte.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "tools/cp437text.h"

namespace {

constexpr size_t kTextLines = 14, kLineWidth = 62, kTitleWidth = 31;

struct Page {
  std::string header;
  std::vector<std::string> text;  // the encoded text lines
  std::vector<int> numbers;       // their line numbers in the source
};

bool IsKey(const std::string& header) {
  if (header.size() < 5) return false;
  for (size_t i = 2; i < 5; ++i)
    if (header[i] < '0' || header[i] > '9') return false;
  return true;
}

// The glyphs of codes 1-31 and 127 (arrows among them) are control bytes to a printer, and
// code 26 would even end the help file's text for HELPGEN.
bool Printable(const std::string& encoded) {
  for (char c : encoded)
    if (uint8_t(c) < 32 || uint8_t(c) == 127) return false;
  return true;
}

std::string TrimEnd(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

// The error of one page, or empty: checked when the page is complete.
std::string CheckPage(const Page& page, int& number) {
  if (page.text.size() > kTextLines) {
    number = page.numbers[kTextLines];
    return "a page has at most 14 text lines";
  }
  for (size_t k = 0; k < page.text.size(); ++k) {
    if (page.text[k].size() > kLineWidth) {
      number = page.numbers[k];
      return "a text line has at most 62 characters";
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkhelp SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::vector<Page> pages;
  std::set<std::string> ended;  // keys of the topics whose pages are all behind us
  std::string line, error;
  int number = 0;
  auto fail = [&](const std::string& why) {
    std::cerr << argv[1] << ":" << number << ": " << why << "\n";
    return 1;
  };
  auto close_page = [&]() {
    if (pages.empty()) return true;
    Page& page = pages.back();
    while (!page.text.empty() && page.text.back().empty()) {
      page.text.pop_back();
      page.numbers.pop_back();
    }
    error = CheckPage(page, number);
    return error.empty();
  };
  while (std::getline(in, line)) {
    ++number;
    line = TrimEnd(line);
    if (!line.empty() && line[0] == '#') continue;
    std::string encoded;
    if (!tools::Encode(line, encoded, error)) return fail(error);
    if (!Printable(encoded)) return fail("a character the manual would send as a control byte");
    if (encoded.rfind(".@", 0) == 0) {
      const int header_number = number;
      if (!close_page()) return fail(error);
      number = header_number;
      if (!IsKey(encoded)) return fail("a page header is .@, a three-digit key, then the title");
      if (encoded.size() - 5 > kTitleWidth) return fail("a title has at most 31 characters");
      const std::string key = encoded.substr(2, 3);
      if (!pages.empty() && pages.back().header.substr(2, 3) != key)
        ended.insert(pages.back().header.substr(2, 3));
      if (ended.count(key)) return fail("the pages of topic " + key + " do not follow each other");
      pages.push_back({encoded, {}, {}});
      continue;
    }
    if (pages.empty()) {
      if (encoded.empty()) continue;
      return fail("text before the first page");
    }
    pages.back().text.push_back(encoded);
    pages.back().numbers.push_back(number);
  }
  if (!close_page()) return fail(error);
  if (pages.empty()) return fail("no page");

  std::string out;
  for (Page& page : pages) {
    page.text.resize(kTextLines);
    out += page.header + "\r\n";
    for (const std::string& text : page.text) out += text + "\r\n";
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  if (!(file << out) || !file.flush()) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
