// What the label program's tests read back: cells of the text screen and the shipped files.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/video.h"

namespace qvttest {

// The characters of length cells from row, col (1-based).
inline std::string ScreenText(int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c)
    out += char(pc::video::Page()[(row - 1) * 160 + (c - 1) * 2]);
  return out;
}
inline uint8_t ScreenAttr(int row, int col) {
  return pc::video::Page()[(row - 1) * 160 + (col - 1) * 2 + 1];
}
inline std::string ScreenRow(int row) {
  return ScreenText(row, 1, pc::video::kColumns);
}

// A file of the program directory as the build made it (QVT.CFG, QVT44.DIC, ADDRESS.LBL, ...).
inline std::string ReadShipped(const std::string& name) {
  std::ifstream in(std::string(TEST_BINARY_DIR "/data/") + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qvttest
