// export and list: a label file read whole and written on standard output in one of its forms.
#include "labeltool/commands.h"

#include <algorithm>

#include "labeltool/forms.h"
#include "labeltool/labelfile.h"
#include "labeltool/say.h"
#include "qvt/app/startup.h"

namespace labeltool {

namespace {

// Starts the PC's label program without a screen and writes the form of the file's labels.
int WriteLabels(const std::string& file, std::string (*form)(const LabelList&)) {
  qvt::StartWithoutScreen(false, [](const std::string& text) { SayError(text); });
  if (int code = OpenLabelFile(file)) return code;
  return WriteOut(form(ReadLabels())) ? 0 : 1;
}

// The words of a command that takes at most one of the options given (the same one twice is
// no choice between two) and one FILE; the usage line is the error when they are not so.
std::function<int()> ReadFileWords(const std::vector<std::string>& words,
                                   const std::vector<std::string>& options, const char* usage,
                                   std::string (*form)(const LabelList&), std::string& why) {
  const std::string usage_line = std::string("usage: ") + kProgramName + " " + usage;
  std::string option;
  std::vector<std::string> files;
  for (const std::string& word : words) {
    if (!word.starts_with("--")) {
      files.push_back(word);
    } else if (std::find(options.begin(), options.end(), word) == options.end()) {
      why = "unknown option " + word;
      return {};
    } else if (!option.empty() && option != word) {
      why = usage_line;
      return {};
    } else {
      option = word;
    }
  }
  if (files.size() != 1) {
    why = usage_line;
    return {};
  }
  if (option == "--vcard") form = VcardText;
  if (option == "--json") form = JsonText;
  return [file = files[0], form] { return WriteLabels(file, form); };
}

}  // namespace

std::function<int()> ReadExportCommand(const std::vector<std::string>& words, std::string& why) {
  return ReadFileWords(words, {"--csv", "--vcard", "--json"}, kExportUsage, CsvText, why);
}

std::function<int()> ReadListCommand(const std::vector<std::string>& words, std::string& why) {
  return ReadFileWords(words, {}, kListUsage, ListText, why);
}

}  // namespace labeltool
