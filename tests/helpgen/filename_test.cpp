// The syntax test every name typed into HELPGEN passes before anything looks for the file.
#include "helpgen/filename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileName, AcceptsWhatDosCanNameAndRefusesTheRest) {
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"QVT44.HLP", true},
      {"C:\\QVT\\QVT44.HLP", true},
      {"a:manual", true},
      {"..\\X", false},    // a dot may not start a name
      {"SUB\\.X", false},  // nor follow a backslash
      {"C:.X", false},     // nor a colon
      {"A.B.C", false},    // one dot to a part
      {"A.B\\C.D", true},  // one in each part
      {"A.B\\C.D.E", false},
      {"C:\\\\X", false},  // no empty directory
      {"C:", false},       // nothing to name
      {"C:\\QVT\\", false},
      {"CC:X", false},  // a colon only second, after a letter
      {"1:X", false},
      {"X:Y:Z", false},
      {"", false},
      {std::string(64, 'A'), true},
      {std::string(65, 'A'), false},
      {"MY FILE", false},       // a blank
      {"\x82T\xE9.TXT", true},  // characters above 127
      {"TAB\tX", false},
  };
  for (const Case& c : cases) EXPECT_EQ(helpgen::IsFileName(c.name), c.valid) << c.name;
  for (char c : std::string("\"/[]*?|<>+=;,"))
    EXPECT_FALSE(helpgen::IsFileName(std::string("A") + c + "B")) << c;
}

}  // namespace
