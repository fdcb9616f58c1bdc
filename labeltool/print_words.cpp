// The command line of print: --marked or the keys, the run values, --lj and the file.
#include <charconv>
#include <limits>

#include "labeltool/print.h"

namespace labeltool {

namespace {

const char* const kValueOptions[] = {"--margin", "--copies", "--style", "--across"};

// A whole number as typed; one beyond the range of the run values stays beyond it, so that the
// check of the run refuses it as the print box does.
std::optional<int32_t> NumberIn(const std::string& text) {
  int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || end != text.data() + text.size()) return std::nullopt;
  // Out of range, from_chars leaves n alone but still takes every digit.
  if (error == std::errc::result_out_of_range)
    n = text.starts_with('-') ? std::numeric_limits<int64_t>::min()
                              : std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  return int32_t(n < kMin ? kMin : n > kMax ? kMax : n);
}

}  // namespace

const char* RunValueOption(size_t i) {
  return kValueOptions[i];
}

std::optional<PrintRequest> ReadPrintWords(const std::vector<std::string>& words,
                                           std::string& why) {
  PrintRequest request;
  std::vector<std::string> files;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    size_t value = std::size(kValueOptions);
    for (size_t v = 0; v < std::size(kValueOptions); ++v)
      if (word == kValueOptions[v]) value = v;
    if (value < std::size(kValueOptions) || word == "--key") {
      if (i + 1 == words.size()) {
        why = word + " needs a value";
        return std::nullopt;
      }
      const std::string& text = words[++i];
      if (word == "--key") {
        request.keys.push_back(text);
      } else if (auto n = NumberIn(text)) {
        request.values[value] = *n;  // given twice, the last counts
      } else {
        why = word + " needs a number, not " + text;
        return std::nullopt;
      }
    } else if (word == "--marked") {
      request.marked = true;
    } else if (word == "--lj") {
      request.laserjet = true;
    } else if (word.starts_with("--")) {
      why = "unknown option " + word;
      return std::nullopt;
    } else {
      files.push_back(word);
    }
  }
  if (request.marked == !request.keys.empty()) {
    why = request.marked ? "name --marked or --key, not both"
                         : "name --marked or --key KEY: what to print";
    return std::nullopt;
  }
  if (files.size() != 1) {
    why = "print needs one FILE";
    return std::nullopt;
  }
  request.file = files[0];
  return request;
}

}  // namespace labeltool

namespace labeltool {

std::function<int()> ReadPrintCommand(const std::vector<std::string>& words, std::string& why) {
  std::optional<PrintRequest> request = ReadPrintWords(words, why);
  if (!request) return {};
  return [request = *request] { return Print(request); };
}

}  // namespace labeltool
