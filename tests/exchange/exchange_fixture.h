// What the tests of the readers share: their hand-made files, and the message a reader refuses
// a text with.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "exchange/error.h"

namespace exchangetest {

// The bytes of a file of tests/exchange/.
inline std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(TEST_SOURCE_DIR) + "/exchange/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The message read() refuses with, empty when it takes what it is given.
template <typename Read>
std::string Refusal(const Read& read) {
  try {
    read();
  } catch (const exchange::Error& error) {
    return error.what();
  }
  return "";
}

}  // namespace exchangetest
