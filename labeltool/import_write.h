// The label files of an import: their names, the labels in code page 437 with their keys, and
// the writing of them all or of none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "labeltool/import_source.h"
#include "qvt/labels/importwriter.h"

namespace labeltool {

// A label file holds at most this many labels.
inline constexpr size_t kMaxFileLabels = 300;

// The names of the files that hold labels, at most kMaxFileLabels each: name itself for one
// file; else name with its file name cut (an extension dropped) so that it and the number fit
// the 8 characters of a DOS name, then 1, 2, ...: "C:\LISTS\KUNDEN1", "/home/u/kunden12".
// None when name names a folder only ("C:\QVT\").
std::vector<std::string> FileNames(const std::string& name, size_t labels);

// The label in code page 437, the characters that have no form there counted in approximated.
// An empty key is made as the record screen makes one from an empty key: the last word of the
// first line (KeyFromRecipe); an empty one that leaves falls to the writer's rule. Throws
// exchange::Error, naming the label, for a line that begins with ".@": the data file would read
// it as the start of another label.
qvt::ImportedLabel ForLabelFile(const SourceLabel& label, int32_t& approximated);

// Writes the labels in order into the files of names, kMaxFileLabels a file, through the one
// writer of new label files (WriteImportedLabels). Every name is checked first as Create
// checks one (CheckLabelFile); when one is taken or cannot be used, or a file cannot be
// written, the line is said naming it, the files this run has written are removed again, and
// the exit code is 1. 0 when all are in place.
int WriteLabelFiles(const std::vector<std::string>& names,
                    const std::vector<qvt::ImportedLabel>& labels);

}  // namespace labeltool
