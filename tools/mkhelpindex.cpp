// mkhelpindex HELPFILE LANGUAGE OUTPUT: writes the language file with its help index taken
// from the help file as built. In the language file every help topic is a line "KEY @" (in
// quotes): the help context's three digits and "@". Each becomes the key, a blank and the
// byte positions (from 1) of the topic's pages, six digits each, ended by "000000". The pages
// of a topic are those whose header (".@" at the start of a line) carries its key as the
// three characters after ".@". Every topic of the help file needs its line and every line its
// topic; otherwise the build stops with the file and the line, and no output is written.
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

constexpr size_t kLargestPosition = 999999;

bool ReadAll(const char* name, std::string& bytes) {
  std::ifstream in(name, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return bool(in) || in.eof();
}

bool IsDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Each topic key with its page list: the positions of its pages in the order of the file.
std::map<std::string, std::string> PageLists(const std::string& help, std::string& error) {
  std::map<std::string, std::string> topics;
  for (size_t at = 0; at < help.size();) {
    size_t end = help.find('\n', at);
    end = end == std::string::npos ? help.size() : end + 1;
    if (help.compare(at, 2, ".@") == 0) {
      const std::string key = help.substr(at + 2, 3);
      if (!IsDigits(key) || key.size() != 3) {
        error = "a page header without a three-digit key at byte " + std::to_string(at + 1);
        return {};
      }
      if (at + 1 > kLargestPosition) {
        error = "the help file is too long for six-digit page positions";
        return {};
      }
      std::string position = std::to_string(at + 1);
      topics[key] += std::string(6 - position.size(), '0') + position;
    }
    at = end;
  }
  return topics;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: mkhelpindex HELPFILE LANGUAGE OUTPUT\n";
    return 2;
  }
  std::string help, language, error;
  for (auto [name, bytes] : {std::pair{argv[1], &help}, std::pair{argv[2], &language}}) {
    if (!ReadAll(name, *bytes)) {
      std::cerr << name << ": cannot be read\n";
      return 1;
    }
  }
  std::map<std::string, std::string> topics = PageLists(help, error);
  if (!error.empty()) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }

  std::string out;
  std::set<std::string> listed;
  int number = 0;
  for (size_t at = 0; at < language.size();) {
    size_t end = language.find('\n', at);
    end = end == std::string::npos ? language.size() : end + 1;
    std::string line = language.substr(at, end - at);
    at = end;
    ++number;
    const std::string bare = line.substr(0, line.find_first_of("\r\n"));
    const std::string key = bare.size() == 7 ? bare.substr(1, 3) : "";
    if (bare.size() != 7 || bare[0] != '"' || !IsDigits(key) || bare.substr(4) != " @\"") {
      out += line;
      continue;
    }
    auto topic = topics.find(key);
    if (topic == topics.end() || !listed.insert(key).second) {
      std::cerr << argv[2] << ":" << number << ": "
                << (topic == topics.end() ? "the help file has no topic " : "a second line for ")
                << key << "\n";
      return 1;
    }
    out += "\"" + key + " " + topic->second + "000000\"" + line.substr(bare.size());
  }
  for (const auto& [key, pages] : topics) {
    if (!listed.count(key)) {
      std::cerr << argv[2] << ": no line \"" << key << " @\" for topic " << key
                << " of the help file\n";
      return 1;
    }
  }
  std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
  if (!(file << out) || !file.flush()) {
    std::cerr << argv[3] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
