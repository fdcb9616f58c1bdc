// The whole program from a key script: a new label file is created and opened from the main
// menu, then filled, searched, marked and cut down on the record screen; the files it leaves
// are checked byte for byte.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "qvt/app/startup.h"
#include "records_fixture.h"

namespace {

namespace keys = pc::keys;
class RecordProgram : public qvttest::OwnDriveTest {
 protected:
  void SetUp() override {
    OwnDriveTest::SetUp();
    script = &pc::UseHeadless();
    WriteFile("QVT/QVT.CFG", qvttest::ReadShipped("QVT.CFG"));
    WriteFile("QVT/QVT44.DIC", qvttest::ReadShipped("QVT44.DIC"));
  }
  // The program from its start; the exit code.
  int RunProgram() {
    try {
      qvt::QvtMain();
    } catch (const pc::ProgramExit& e) {
      return e.code;
    } catch (const pc::ScriptExhausted&) {
    }
    return -1;
  }
  // Each group of keys waits until the program has taken the one before.
  void Keys(std::initializer_list<const char*> groups) {
    for (const char* group : groups) script->Pause(1).Type(group);
  }
  pc::Headless* script = nullptr;
};

TEST_F(RecordProgram, AFileIsCreatedFilledSearchedMarkedAndCutDown) {
  Keys({"n\r", "SHOP\r", "y\r"});  // create C:\QVT\SHOP
  // Open it over the name the field offers, then its records.
  Keys({"o\r", "SHOP"});
  script->Key(keys::kCtrlEnter);
  Keys({"n\r", "l\r"});
  Keys({"a\r", "Smith & Co\r\rLeeds\x1b", "s\r", "R3/R1\r", "y\r"});
  Keys({"a\r", "Ann Adams\x1b", "s\r", "\r", "y\r"});
  Keys({"a\r", "Bob Brown\rYork\x1b", "s\r", "R2/R1\r", "y\r"});
  Keys({"f\r", "ada"});  // found as it is typed
  script->Pause(1).Key(keys::F(2));
  script->Pause(1).Key(keys::F(6));  // the list opens on Adams
  Keys({"t"});
  script->Pause(1).Key(keys::kDown);
  Keys({"t", "\x1b", "\x1b"});
  Keys({"b\r", "b\r", "d\r", "y\r"});  // delete the blank record the file began with
  Keys({"r\r", "q\r"});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(script->ScriptDone());

  EXPECT_EQ(ReadFile("QVT/SHOP.LBL"),
            ".LAB1143607020202010011210201ENG\r\n"
            ".@D0736000000\r\n(blank label)\r\n\r\n\r\n\r\n\r\n\r\n\r\n"    // address 50
            ".@A0736000000\r\nSmith & Co\r\n\r\nLeeds\r\n\r\n\r\n\r\n\r\n"  // 92
            ".@A0736000000\r\nAnn Adams\r\n\r\n\r\n\r\n\r\n\r\n\r\n"        // 136
            ".@A0736000000\r\nBob Brown\r\nYork\r\n\r\n\r\n\r\n\r\n\r\n");  // 174
  EXPECT_EQ(ReadFile("QVT/SHOP.IDX"),
            ".LAB114003000001000000\r\n"
            "\"Adams\",-136 \r\n"
            "\"Leeds,Smith & Co\",-92 \r\n"
            "\"York,Bob Brown\", 174 \r\n");
}

}  // namespace
