// Where a mouse click means something: the cells of the choices a screen element shows while
// it waits for keys. GETKEY turns a click on one of them into the key it stands for and
// swallows any other click, so a click never reaches a field as typing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvt {

// The cells row, col .. col + width - 1 (from 1); a click there reads as key (a KeyText).
struct HotSpot {
  int16_t row = 0, col = 0, width = 0;
  std::string key;
};

// The hot spots of one element for as long as the object lives. Only the newest set counts:
// a window opened over the element (the help viewer) hides its spots until it closes.
class HotSpots {
 public:
  explicit HotSpots(std::vector<HotSpot> spots = {});
  ~HotSpots();
  HotSpots(const HotSpots&) = delete;
  HotSpots& operator=(const HotSpots&) = delete;
  void Set(std::vector<HotSpot> spots);

 private:
  std::vector<HotSpot> spots_;
};

// The spot of the newest set that holds the cell: its index, or -1.
int HotSpotAt(int row, int col);
// The key of that spot (call only with an index HotSpotAt gave).
const std::string& HotSpotKey(int index);

// The spot the key GETKEY read last was clicked on, or -1 when it was typed.
int ClickedHotSpot();
void SetClickedHotSpot(int index);

}  // namespace qvt
