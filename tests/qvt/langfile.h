// A complete small language file for tests, one item list per block; a test changes the
// block it is about and leaves the rest valid.
#pragma once

#include <string>
#include <vector>

namespace qvttest {

// Each string is one line of the file without its line end, quotes included where the line has
// them.
struct LangFile {
  std::vector<std::string> title = {"\"Labels\""};
  std::vector<std::string> header = {"\"C:\\QVT\\ADDR\"", "\"Main\"", "\"menu\""};
  std::vector<std::string> form = {"\"NAME  ~\"", "\"CITY\""};
  std::vector<std::string> months = {"JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC"};
  std::vector<std::string> help, fields, buttons, captions;
  // Entries start with their number, two digits here and three in texts; number zero without text
  // closes each list.
  std::vector<std::string> messages = {"01First", "05Fifth", "00"};
  std::vector<std::string> texts = {"001One", "200Last", "000"};
  std::vector<std::string> tail = {"\"anything after the captions\""};

  LangFile() {
    for (int h = 1; h <= 38; ++h) help.push_back("K" + Two(h) + ":000100000000");
    // Field 3 becomes "field 03",3,4,5,12; the first number wraps to 0 at field 25.
    for (int h = 1; h <= 47; ++h)
      fields.push_back("\"field " + Two(h) + "\"," + std::to_string(h % 25) + "," +
                       std::to_string(h + 1) + "," + std::to_string(h + 2) + "," +
                       std::to_string(h * 4));
    for (int b = 1; b <= 19; ++b)
      buttons.push_back(std::to_string(b) + "," + std::to_string(b + 20) + ",9," +
                        std::to_string(-b));
    for (int b = 1; b <= 19; ++b) captions.push_back("\" Button " + Two(b) + " \"");
  }
  static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

  std::vector<std::string> Lines() const {
    std::vector<std::string> all;
    // This order makes the file, not the order of the members: buttons and captions follow the
    // texts.
    for (const auto* block : {&title, &header, &form, &months, &help, &fields, &messages, &texts,
                              &buttons, &captions, &tail})
      all.insert(all.end(), block->begin(), block->end());
    return all;
  }
  // A count below the number of lines gives a file cut off after a whole line; a larger one is
  // capped. Being static, it also takes a list that a test has edited after Lines().
  static std::string Join(const std::vector<std::string>& lines, size_t count) {
    std::string bytes;
    for (size_t i = 0; i < count && i < lines.size(); ++i) bytes += lines[i] + "\r\n";
    return bytes;
  }
  std::string Bytes() const { return Join(Lines(), Lines().size()); }
};

}  // namespace qvttest
