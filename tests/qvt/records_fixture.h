// The record screen on the shipped configuration and English language file, over a label
// file that a test writes with the store's own functions, with a headless key script.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "qvt/app/mainmenu.h"
#include "qvt/app/recordscreen.h"
#include "qvt/app/startup.h"
#include "qvt/labels/labelstore.h"
#include "qvt/labels/records.h"
#include "qvt/state/filer.h"
#include "qvt/state/state.h"
#include "qvt/ui/fields.h"
#include "screen_reader.h"

namespace qvttest {

// Drive C: in a directory of this process alone, so that test programs built in other
// directories can run the same tests at the same time.
class OwnDriveTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::filesystem::remove_all(drive_c);
    drive_c += "-" + std::to_string(getpid());
    std::filesystem::remove_all(drive_c);
    std::filesystem::create_directories(drive_c / "QVT");
    pc::Machine().drives['C'].host = drive_c.string();
    pc::dos::Reset();
    pc::dos::ChangeDir("C:\\QVT");
  }
};

struct Record {
  std::string key;
  std::vector<std::string> lines;
};

class RecordsTest : public OwnDriveTest {
 protected:
  void SetUp() override {
    OwnDriveTest::SetUp();
    script = &pc::UseHeadless();
    WriteFile("QVT/QVT.CFG", ReadShipped("QVT.CFG"));
    WriteFile("QVT/QVT44.DIC", ReadShipped("QVT44.DIC"));
    ASSERT_FALSE(ReadFile("QVT/QVT44.DIC").empty()) << "the shipped files are built into data/";
    // Before start-up, whose key traps chain to it.
    pc::kbd::SetKeyHook([this](const pc::kbd::KeyEvent&) {
      shown_messages.push_back(Text(3, 30, 50));
      return false;
    });
    qvt::StartUp();
    RecordErrors();
  }
  void TearDown() override {
    pc::kbd::SetKeyHook({});
    OwnDriveTest::TearDown();
  }
  // Whether message n stood on the message line when one of the script's keys came.
  bool WasShown(int n) const {
    const std::string& text = qvt::MsgText[size_t(n)];
    for (const std::string& line : shown_messages)
      if (line.compare(0, text.size(), text) == 0) return true;
    return false;
  }

  // The label format in the layout fields and the line fields, as selecting a file sets it.
  static void UseFormat(int width, int lines) {
    qvt::SetField(2, (width < 10 ? "0" : "") + std::to_string(width));
    qvt::SetField(3, (lines < 10 ? "0" : "") + std::to_string(lines));
    qvt::ApplyLayout();
  }
  static void SetLines(const std::vector<std::string>& lines) {
    for (int16_t f = 8; f <= 17; ++f) qvt::SetField(f, "");
    for (size_t i = 0; i < lines.size(); ++i) qvt::SetField(int16_t(8 + i), lines[i]);
  }

  // Writes C:\LABELS\NAME.LBL and .IDX holding the records, selects it with record 1 current,
  // and leaves the index unloaded and every slot closed, as the main menu finds a file.
  void MakeLabelFile(const std::string& name, const std::vector<Record>& records) {
    qvt::LabelDir = "C:\\LABELS\\";
    qvt::LabelName = name;
    WriteFile("LABELS/" + name + ".LBL", qvt::FileHeaderLine() + "\r\n");
    qvt::RecordCount = qvt::SupersededCount = qvt::DeletedCount = 0;
    for (const Record& r : records) {
      SetLines(r.lines);
      ++qvt::RecordCount;
      qvt::AppendRecord(r.key, qvt::RecordCount);
    }
    qvt::SortIndex();
    qvt::WriteIndex();
    qvt::CloseAllSlots();
    qvt::IndexLoaded = false;
    qvt::CurrentRecord = 1;
    SetLines({});
  }
  // A record as the data file holds it in the current format: header, then one body line per
  // label line without its trailing blanks.
  static std::string RecordBytes(char status, const std::vector<std::string>& lines) {
    std::string bytes = qvt::RecordHeaderLine(status) + "\r\n";
    for (int16_t n = 0; n < qvt::LineCount(); ++n)
      bytes += (size_t(n) < lines.size() ? lines[size_t(n)] : "") + "\r\n";
    return bytes;
  }
  std::string DataFile() const { return ReadFile("LABELS/" + qvt::LabelName + ".LBL"); }
  std::string IndexFile() const { return ReadFile("LABELS/" + qvt::LabelName + ".IDX"); }

  // Runs the record screen on the script: true when it returned, false when the script ran
  // out while it waited for a key.
  bool RunScreen() { return Run(qvt::RecordScreen); }
  // Runs one command on the script; false when the script ran out while it waited for a key.
  template <typename Command>
  static bool Run(Command command) {
    try {
      command();
      return true;
    } catch (const pc::ScriptExhausted&) {
      return false;
    }
  }
  // Loads the index as the screen does, for tests that call one command directly.
  void OpenForCommands(int16_t current = 1) {
    ASSERT_TRUE(qvt::CheckDataFile());
    ASSERT_TRUE(qvt::LoadIndex());
    qvt::CurrentRecord = current;
    qvt::MsgNum = 0;
    qvt::EditState = qvt::kAsStored;
    qvt::ReadRecord(qvt::CurrentRecord);
  }

  static std::string Text(int row, int col, int length) { return ScreenText(row, col, length); }
  static uint8_t Attr(int row, int col) { return ScreenAttr(row, col); }
  static std::string Line(int n) {
    std::string text = qvt::FieldValues[size_t(7 + n)];
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  static std::vector<std::string> Keys() {
    return {qvt::IndexKeys.begin() + 1, qvt::IndexKeys.begin() + 1 + qvt::RecordCount};
  }
  // Whether the message line shows message n (messages all have one width).
  static bool Showing(int n) {
    const std::string& text = qvt::MsgText[size_t(n)];
    return Text(3, 30, int(text.size())) == text;
  }

  pc::Headless* script = nullptr;
  std::vector<std::string> shown_messages;
};

}  // namespace qvttest
