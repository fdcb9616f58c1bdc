// export and list: a label file read whole and written on standard output in one of its forms.
#include "labeltool/commands.h"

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

}  // namespace

int Export(const std::string& option, const std::string& file) {
  if (option == "--vcard") return WriteLabels(file, VcardText);
  if (option == "--json") return WriteLabels(file, JsonText);
  return WriteLabels(file, CsvText);
}

int List(const std::string&, const std::string& file) {
  return WriteLabels(file, ListText);
}

}  // namespace labeltool
