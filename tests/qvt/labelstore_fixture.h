// A label program ready to work on label files: the shipped English language file read (form
// layout, texts 40 and 69), the settings of the shipped configuration in the form, and the
// label file C:\LABELS\ADDR selected (its files are the test's to write).
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include "qvt/app/mainmenu.h"
#include "qvt/labels/records.h"
#include "qvt/state/filer.h"
#include "qvt/state/language.h"
#include "qvt/state/state.h"
#include "qvt/ui/fields.h"

namespace qvttest {

// The shipped settings: width 36, 7 lines, margin 2, gaps 2 and 2, 1 copy, style 0, 1 across;
// scheme 1, no print queue, LPT1, time-out 20, reserved 1, English.
inline const std::string kShippedSettings = "3607020202010011210201ENG";

class LabelStoreTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::ifstream in(std::string(TEST_BINARY_DIR) + "/data/QVT44.DIC", std::ios::binary);
    std::string language(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(language.empty()) << "the language file is not built";
    WriteFile("QVT/QVT44.DIC", language);
    qvt::ReadLanguageFile("C:\\QVT\\QVT44.DIC");
    ASSERT_TRUE(errors.empty());
    qvt::VersionTag = ".LAB114";
    qvt::CrLf = "\r\n";
    qvt::SettingsToFields(kShippedSettings);
    ApplyFormat();
    qvt::LabelDir = "C:\\LABELS\\";
    qvt::LabelName = "ADDR";
    std::filesystem::create_directories(Host("LABELS"));
  }
  void TearDown() override {
    qvt::CloseAllSlots();
    ProgramTest::TearDown();
  }

  // The label format in the layout fields, taken into LabelFormat and the line fields' length.
  static void SetFormat(const std::string& width, const std::string& lines) {
    qvt::SetField(2, width);
    qvt::SetField(3, lines);
    ApplyFormat();
  }
  static void ApplyFormat() {
    qvt::ApplyLayout();
    for (size_t f = 8; f <= 17; ++f) {
      qvt::FieldDefs[f].length = qvt::LabelFormat.LabelWidth;
      qvt::FieldValues[f].resize(size_t(qvt::LabelFormat.LabelWidth), ' ');
    }
  }
  // The line fields 1-10 as the record screen holds them.
  static std::vector<std::string> LineFields() {
    return {qvt::FieldValues.begin() + 8, qvt::FieldValues.begin() + 18};
  }
  // Lines 1-10 of a record padded to the current width.
  static std::vector<std::string> Padded(std::vector<std::string> lines) {
    lines.resize(10);
    for (std::string& line : lines) line.resize(size_t(qvt::LabelFormat.LabelWidth), ' ');
    return lines;
  }
  // New files on the disk: the slots let go of the old ones and what they read ahead.
  void WriteLabelFile(const std::string& data, const std::string& index) const {
    qvt::CloseAllSlots();
    WriteFile("LABELS/ADDR.LBL", data);
    WriteFile("LABELS/ADDR.IDX", index);
  }
  std::string Data() const { return ReadFile("LABELS/ADDR.LBL"); }
  std::string Index() const { return ReadFile("LABELS/ADDR.IDX"); }
};

}  // namespace qvttest
