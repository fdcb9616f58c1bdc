// The one writer of a new label file from labels of any source (a ".@" text file, rows of a
// spreadsheet or an address book): the records go into the scratch file, the index is written
// by the label store's own writer, and the index and then the data file are renamed into
// place, so that a kill, a full disk or a read-only drive leave no label file half-written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace qvt {

// One label for a new label file: its key text (may be empty), its lines in code page 437,
// and whether it is marked.
struct ImportedLabel {
  std::string key;
  std::vector<std::string> lines;
  bool marked = false;
};
// Gives the next label; false when there is none left or the source stops.
using NextLabel = std::function<bool(ImportedLabel&)>;
// What the source tells once it gives no more labels: whether it was stopped (Esc), and how
// many characters of its labels it wrote in another form than they had (code page 437 has
// no euro sign, say).
struct ImportEnd {
  bool stopped = false;
  int32_t approximated = 0;
};

// The import ended well, but some characters are written in another form: when the writer
// ends with it, the text of this message holds their count in place of its "#####".
constexpr int16_t kMsgDoneApproximated = 55;

// The labels of next, in order, become the label file LabelDir + LabelName, and LabelIndex
// its index; at most 300 are taken, of each at most its first 10 lines. A label's key is its
// key text, else its first line as it is, else text 124, its number and ")"; a double quote
// in it becomes an apostrophe; a marked label's address is stored negative, as the record
// screen stores a mark. Returns the message it ends with: 11, or 55 when end says
// characters were approximated; 7 when end says the source was stopped, 44 when it gave no
// label; 14, 39 or 16 when the disk refused the files, which are then not there.
int16_t WriteImportedLabels(const NextLabel& next, const ImportEnd& end);

// While it lives, a disk that refuses a file (missing, full, read-only, failing) does not end
// the program: the operation returns its failure and the first such error is kept. Any other
// error goes on to the handler in force before.
class DiskRefusals {
 public:
  DiskRefusals();
  int16_t First() const { return first_; }
  // The message that tells the first refusal: 14 for a full disk, 39 for a write-protected
  // one, 16 for any other.
  int16_t Message() const;

 private:
  int16_t first_ = 0;
  pc::ScopedErrorHandler handler_;
};

}  // namespace qvt
