// import: the command line, the source read whole, then the label file(s) written.
#include "labeltool/import.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "exchange/error.h"
#include "labeltool/commands.h"
#include "labeltool/import_write.h"
#include "labeltool/say.h"
#include "qvt/app/startup.h"

namespace labeltool {

namespace {

constexpr int kMsgInvalidName = 17;
constexpr size_t kLineWidth = 60;  // the widest label line there is

// The whole file at path on this machine; false, with the line said, when it cannot be read.
bool ReadSource(const std::string& path, std::string& text) {
  // Cleared so that strerror below can't report an error left over from an earlier call.
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  char buffer[65536];
  if (file) {
    // fread gives 0 both at the end of the file and on an error, so ferror has to tell the two
    // apart. An empty file counts as read and leaves text as it was.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
      text.append(buffer, n);
    if (!std::ferror(file.get())) return true;
  }
  // The file, if it opened, is closed only on return, so fclose can't change errno before it is
  // put into words.
  SayText(std::strerror(errno));
  return false;
}

}  // namespace

std::optional<ImportRequest> ReadImportWords(const std::vector<std::string>& words,
                                             std::string& why) {
  ImportRequest request;
  std::vector<std::string> files;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // The next word is taken as COLUMNS whatever it looks like, even if it starts with "--". When
    // an option is repeated, the last one holds.
    if (word == "--key" || word == "--lines") {
      if (i + 1 == words.size()) {
        why = word + " needs COLUMNS";
        return std::nullopt;
      }
      (word == "--key" ? request.columns.key : request.columns.lines) = words[++i];
    } else if (word == "--header") {
      request.columns.header = true;
    } else if (word == "--split") {
      request.split = true;
    } else if (word.starts_with("--")) {
      why = "unknown option " + word;
      return std::nullopt;
    } else {
      files.push_back(word);
    }
  }
  // Counted after the loop, so options may stand before, between or after the two names.
  if (files.size() != 2) {
    why = "import needs SOURCE and NAME";
    return std::nullopt;
  }
  request.source = files[0];
  request.name = files[1];
  return request;
}

std::function<int()> ReadImportCommand(const std::vector<std::string>& words, std::string& why) {
  std::optional<ImportRequest> request = ReadImportWords(words, why);
  if (!request) return {};
  // The lambda keeps its own copy of the request, because it runs after this function's local one
  // is gone.
  return [request = *request] { return Import(request); };
}

// Everything that can be refused before writing comes first: the source is read and parsed before
// the PC program starts, and all labels are converted and the names made before WriteLabelFiles.
// SetSubject switches between source and name so that each message goes with the file it concerns.
int Import(const ImportRequest& request) {
  SetSubject(request.source);
  std::string text;
  if (!ReadSource(request.source, text)) return 1;
  std::vector<SourceLabel> source;
  try {
    source = ReadSourceLabels(text, request.columns);
  } catch (const exchange::Error& e) {
    return SayText(e.what());
  }
  if (source.empty()) return SayText("no label in it");
  SetSubject(request.name);
  // At a limit of 300, 301 labels are refused here unless --split is given.
  if (source.size() > kMaxFileLabels && !request.split)
    return SayText(std::to_string(source.size()) + " labels; a label file holds at most " +
                   std::to_string(kMaxFileLabels) + " (--split writes several)");

  qvt::StartWithoutScreen(false, [](const std::string& line) { SayError(line); });
  int32_t approximated = 0;
  std::vector<qvt::ImportedLabel> labels;
  // One label that can't be converted ends the import before any file is written. The subject goes
  // back to the source, where that label stands.
  try {
    for (const SourceLabel& label : source) labels.push_back(ForLabelFile(label, approximated));
  } catch (const exchange::Error& e) {
    SetSubject(request.source);
    return SayText(e.what());
  }
  const std::vector<std::string> names = FileNames(request.name, labels.size());
  if (names.empty()) {
    SetSubject(request.name);
    return SayMessage(kMsgInvalidName);
  }
  // The notes below come only after a successful write and leave the exit code at 0.
  if (int code = WriteLabelFiles(names, labels)) return code;
  if (approximated > 0) {
    SetSubject(request.name);
    SayText(std::to_string(approximated) + (approximated == 1 ? " character" : " characters") +
            " written in another form");
  }
  // The file keeps a longer line whole, as the text Import does, but a label shows, prints and
  // exports 60 characters of a line: the user is told of the rest.
  size_t long_lines = 0;
  // Counts lines, not labels: one of exactly 60 is not counted, one of 61 is.
  for (const qvt::ImportedLabel& label : labels)
    long_lines += size_t(std::count_if(label.lines.begin(), label.lines.end(),
                                       [](const std::string& l) { return l.size() > kLineWidth; }));
  if (long_lines > 0) {
    SetSubject(request.name);
    SayText(std::to_string(long_lines) + (long_lines == 1 ? " line is" : " lines are") +
            " longer than the 60 characters of a label line: the rest is kept in the file, but "
            "not shown, printed or exported");
  }
  return 0;
}

}  // namespace labeltool
