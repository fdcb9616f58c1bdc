// The checked fields of LAB7PSET: a number within its range, or an entry of a list.
#include "qvt/ui/lab7pset.h"

#include "console/strings.h"
#include "qvt/state/state.h"
#include "qvt/ui/dispmsg.h"
#include "qvt/ui/scnsdvr.h"

namespace qvt {

namespace {

constexpr int16_t kMsgNotAllowed = 8;

void Refuse() {
  MsgNum = kMsgNotAllowed;
  DISPMSG();
}

}  // namespace

int16_t NumberField(int16_t n, int16_t help, int16_t min, int16_t max) {
  HelpContext = help;
  EDITFLD(n);
  const std::string& text = FieldValues[size_t(n)];
  int16_t value = console::ParseNumber(text);
  if (text.find_first_not_of(' ') != std::string::npos && value >= min && value <= max)
    return value;
  Refuse();
  return -1;
}

std::string ListField(int16_t n, int16_t help, const std::string& list) {
  HelpContext = help;
  EDITFLD(n);
  const std::string& text = FieldValues[size_t(n)];
  if (list.find("\\" + text + "\\") != std::string::npos) return text;
  Refuse();
  return "-";
}

}  // namespace qvt
