// mklabels LIST BASE: builds a label file, BASE.LBL, and its index, BASE.IDX, from a list of
// addresses in code page 437 with CR LF line ends (as mkdata makes it from a readable source).
//
// The list's first line is the data file's header as it is to be written: the version tag and
// the label format (".LAB114" and 25 characters, or ".LAB108" and 15), whose line count and
// labels across must be ones the program can use. Every further line is one label: its key,
// then its text lines, separated by "|"; a key that begins with "*" marks the label. Each label
// is written with the header's line count and width, its missing lines empty; the index lists
// the labels in key order with the addresses of the built bytes.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string key;
  long address;  // negative: marked
};

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!line.empty() && line.back() == separator) parts.emplace_back();
  return parts;
}

bool Fail(const std::string& file, size_t line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  return false;
}

bool Build(const std::string& list_name, std::string& data, std::string& index) {
  std::ifstream in(list_name, std::ios::binary);
  if (!in) return Fail(list_name, 0, "cannot be read");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.empty() || lines[0].size() < 11 || lines[0].compare(0, 4, ".LAB") != 0)
    return Fail(list_name, 1, "the first line must be a label file header");
  const std::string& header = lines[0];
  const std::string line_count = header.substr(9, 2), width = header.substr(7, 2);
  const bool digits = (line_count[0] == ' ' || std::isdigit((unsigned char)line_count[0])) &&
                      std::isdigit((unsigned char)line_count[1]);
  const int count = digits ? std::stoi(line_count) : 0;
  if (count < 1 || count > 10) return Fail(list_name, 1, "a label has 1 to 10 lines");
  const char across = header.size() > 21 ? header[21] : ' ';  // the format's last character
  if (across < '1' || across > '4') return Fail(list_name, 1, "labels are printed 1 to 4 across");

  data = header + "\r\n";
  std::vector<Entry> entries;
  for (size_t n = 1; n < lines.size(); ++n) {
    std::vector<std::string> parts = Split(lines[n], '|');
    if (parts.size() < 2) return Fail(list_name, n + 1, "a key and at least one line");
    if (int(parts.size()) - 1 > count) return Fail(list_name, n + 1, "more lines than a label has");
    std::string key = parts[0];
    bool marked = !key.empty() && key[0] == '*';
    if (marked) key.erase(0, 1);
    if (key.empty() || key.find('"') != std::string::npos)
      return Fail(list_name, n + 1, "a key must be there and hold no double quote");
    data += ".@A" + line_count + width + "000000\r\n";
    long address = long(data.size()) + 1;
    entries.push_back({key, marked ? -address : address});
    for (int k = 1; k <= count; ++k) {
      std::string text = size_t(k) < parts.size() ? parts[size_t(k)] : "";
      text.erase(text.find_last_not_of(' ') + 1);
      if (text.compare(0, 2, ".@") == 0) return Fail(list_name, n + 1, "a line begins with .@");
      data += text + "\r\n";
    }
  }
  if (entries.empty() || entries.size() > 300) return Fail(list_name, 0, "1 to 300 labels");
  // The program's key order: bytes compared as unsigned codes, a prefix first.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::lexicographical_compare(
        a.key.begin(), a.key.end(), b.key.begin(), b.key.end(),
        [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
  });
  char counts[16];
  std::snprintf(counts, sizeof counts, "%03zu000000000000", entries.size());
  index = header.substr(0, 7) + counts + "\r\n";
  for (const Entry& e : entries)
    index += "\"" + e.key + "\"," + (e.address < 0 ? "-" : " ") +
             std::to_string(std::labs(e.address)) + " \r\n";
  return true;
}

bool Save(const std::string& name, const std::string& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  if (file << bytes && file.flush()) return true;
  std::cerr << name << ": cannot be written\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mklabels LIST BASE\n";
    return 2;
  }
  std::string data, index;
  if (!Build(argv[1], data, index)) return 1;
  const std::string base = argv[2];
  return Save(base + ".LBL", data) && Save(base + ".IDX", index) ? 0 : 1;
}
