// The hot spots of the elements on the screen, newest set on top.
#include "qvt/ui/hotspots.h"

#include <algorithm>

namespace qvt {

namespace {

// Each HotSpots object registers the address of its own spots_ here while it lives; lookups read
// just the last one, even when it is empty.
std::vector<const std::vector<HotSpot>*> g_sets;
int g_clicked = -1;

}  // namespace

HotSpots::HotSpots(std::vector<HotSpot> spots) : spots_(std::move(spots)) {
  g_sets.push_back(&spots_);
}

HotSpots::~HotSpots() {
  // Found by address, so objects may end in any order.
  g_sets.erase(std::find(g_sets.begin(), g_sets.end(), &spots_));
}

// The registered address stays the same, so the set keeps its place in the order.
void HotSpots::Set(std::vector<HotSpot> spots) {
  spots_ = std::move(spots);
}

int HotSpotAt(int row, int col) {
  if (g_sets.empty()) return -1;
  const std::vector<HotSpot>& spots = *g_sets.back();
  for (size_t i = 0; i < spots.size(); ++i) {
    const HotSpot& s = spots[i];
    // The end is exclusive: col 50, width 6 takes 50 to 55.
    if (row == s.row && col >= s.col && col < s.col + s.width) return int(i);
  }
  return -1;
}

const std::string& HotSpotKey(int index) {
  return (*g_sets.back())[size_t(index)].key;
}

int ClickedHotSpot() {
  return g_clicked;
}

void SetClickedHotSpot(int index) {
  g_clicked = index;
}

}  // namespace qvt
