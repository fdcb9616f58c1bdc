// Writing the labels of an import into one new label file, or into several for more than 300.
#include "labeltool/import_write.h"

#include <algorithm>

#include "exchange/error.h"
#include "labeltool/labelfile.h"
#include "labeltool/say.h"
#include "platform/charset.h"
#include "platform/dos.h"
#include "qvt/labels/checklabelfile.h"
#include "qvt/labels/records.h"
#include "qvt/state/state.h"

namespace labeltool {

namespace {

constexpr int16_t kMsgNotFound = 29, kMsgDone = 11;
constexpr size_t kDosNameLength = 8;
constexpr size_t kFirstLineField = 8;  // the form field of a label's first line

// Where a name's file name begins: after its folder, or a DOS name's drive and directory.
size_t FileNameStart(const std::string& name) {
  const size_t end =
      name.find('/') != std::string::npos ? name.rfind('/') : name.find_last_of(":\\");
  return end == std::string::npos ? 0 : end + 1;
}

// The start of text that holds at most count characters (UTF-8: a character is its lead byte
// and the bytes that continue it).
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t end = 0, seen = 0;
  while (end < text.size() && (seen < count || (uint8_t(text[end]) & 0xC0) == 0x80)) {
    if ((uint8_t(text[end]) & 0xC0) != 0x80) ++seen;
    ++end;
  }
  return text.substr(0, end);
}

// The key the record screen makes from an empty key field for a label of these lines.
std::string KeyOfLines(const std::vector<std::string>& lines) {
  std::string& first = qvt::FieldValues[kFirstLineField];
  const std::string kept = first;
  first = lines.empty() ? "" : lines[0];
  std::string key = qvt::KeyFromRecipe("");
  first = kept;
  return key;
}

// Where CheckLabelFile puts a new label file.
struct Place {
  std::string dir, name;
};

// The place of the new label file name; false when it is taken or cannot be used, with the
// line said.
bool CheckName(const std::string& name, Place& place) {
  SetSubject(name);
  std::string filespec;
  if (DosNameOf(name, filespec) != 0) return false;
  const int16_t result = qvt::CheckLabelFile(filespec, qvt::kCreateLabelFile);
  place = {qvt::LabelDir, qvt::LabelName};
  if (result == 0 || result == kMsgNotFound) return true;
  SayMessage(result);
  return false;
}

// Takes the label files of places away again, data file first: a stop in between leaves an
// index without its data file, which the next import or create of the name replaces.
void Remove(const std::vector<Place>& places) {
  const qvt::DiskRefusals refusals;
  for (const Place& place : places) {
    pc::dos::Delete(place.dir + place.name + ".LBL");
    pc::dos::Delete(place.dir + place.name + ".IDX");
  }
}

}  // namespace

std::vector<std::string> FileNames(const std::string& name, size_t labels) {
  const size_t files = std::max<size_t>(1, (labels + kMaxFileLabels - 1) / kMaxFileLabels);
  if (files == 1) return {name};
  const size_t start = FileNameStart(name);
  std::string file_name = name.substr(start);
  file_name = file_name.substr(0, file_name.rfind('.'));
  if (file_name.empty()) return {};  // a folder alone: no name to number
  const size_t digits = std::to_string(files).size();
  const std::string stem =
      name.substr(0, start) +
      FirstCharacters(file_name, kDosNameLength - std::min(digits, kDosNameLength));
  std::vector<std::string> names;
  for (size_t n = 1; n <= files; ++n) names.push_back(stem + std::to_string(n));
  return names;
}

qvt::ImportedLabel ForLabelFile(const SourceLabel& label, int32_t& approximated) {
  const auto cp437 = [&approximated](const std::string& utf8) {
    pc::charset::Cp437Text converted = pc::charset::ToCp437(utf8);
    approximated += converted.approximated;
    return std::move(converted.text);
  };
  qvt::ImportedLabel converted;
  converted.marked = label.marked;
  for (const std::string& line : label.lines) {
    converted.lines.push_back(cp437(line));
    if (converted.lines.back().starts_with(".@"))
      throw exchange::Error(label.where + ": the line \"" + line +
                            "\" begins with .@, which would start another label");
  }
  converted.key = cp437(label.key);
  if (converted.key.empty()) converted.key = KeyOfLines(converted.lines);
  return converted;
}

int WriteLabelFiles(const std::vector<std::string>& names,
                    const std::vector<qvt::ImportedLabel>& labels) {
  std::vector<Place> places(names.size());
  for (size_t f = 0; f < names.size(); ++f)
    if (!CheckName(names[f], places[f])) return 1;
  for (size_t f = 0; f < names.size(); ++f) {
    qvt::LabelDir = places[f].dir;
    qvt::LabelName = places[f].name;
    size_t next = f * kMaxFileLabels;
    const size_t end = std::min(labels.size(), next + kMaxFileLabels);
    const int16_t result = qvt::WriteImportedLabels(
        [&](qvt::ImportedLabel& label) {
          if (next == end) return false;
          label = labels[next++];
          return true;
        },
        {});
    if (result != kMsgDone) {
      SetSubject(names[f]);
      SayMessage(result);
      Remove({places.begin(), places.begin() + ptrdiff_t(f)});
      return 1;
    }
  }
  return 0;
}

}  // namespace labeltool
