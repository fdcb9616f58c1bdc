// Label sheets made by hand for the tests of the placing and drawing of labels, so that they
// do not need the label-sheet database.
#pragma once

#include "preview/labelsheets.h"

namespace hand_sheets {

constexpr double kMm = 1 / 25.4;
inline const preview::Paper kA4 = {"A4", "iso_a4_210x297mm", 210 * kMm, 297 * kMm};

// A sheet of across x down rectangular labels of w x h inches, their corners rounded by r, a
// markup margin m, the first at (x0, y0) and the others dx and dy on, on A4.
inline preview::Sheet MakeSheet(int across, int down, double w, double h, double r, double m,
                                double x0 = 0.5, double y0 = 0.5, double dx = 2.6,
                                double dy = 1.6) {
  preview::Sheet sheet;
  sheet.brand = "Test";
  sheet.part = "T6";
  sheet.paper = kA4;
  sheet.width = w;
  sheet.height = h;
  sheet.corner = r;
  sheet.margin = m;
  for (int row = 0; row < down; ++row)
    for (int col = 0; col < across; ++col) sheet.cells.push_back({x0 + col * dx, y0 + row * dy});
  return sheet;
}

// Six labels of 2.5 x 1.5 inches, two across.
inline const preview::Sheet kSix = MakeSheet(2, 3, 2.5, 1.5, 0.1, 0.1);

}  // namespace hand_sheets
