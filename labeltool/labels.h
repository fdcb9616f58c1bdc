// The labels of a label file as the program hands them on: UTF-8 text, in key order.
#pragma once

#include <string>
#include <vector>

namespace labeltool {

struct Label {
  std::string key;
  bool marked = false;
  std::vector<std::string> lines;  // every label has the list's line count, trailing blanks gone
};

struct LabelList {
  std::vector<Label> labels;
  size_t lines = 0;  // the file's lines per label, or more when a record holds more
};

}  // namespace labeltool
