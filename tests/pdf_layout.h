// Where things are on the pages of a PDF, as the PDF tools (poppler-utils) find them: each
// page's size and each line of text with its box (pdftotext -bbox-layout), and a page as grey
// pixels (pdftoppm). Lengths in points from the page's top left corner.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf_tools.h"

namespace pdf_layout {

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool Inside(const Box& outer) const {
    return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
  }
};

struct Line {
  int page = 0;  // from 1
  std::string text;
  Box box;
};

struct Size {
  double width = 0, height = 0;
};

struct Layout {
  std::vector<Size> pages;
  std::vector<Line> lines;
};

namespace detail {

// The number in attribute name="..." of the tag that starts at from.
inline double Attribute(const std::string& xml, size_t from, const std::string& name) {
  const size_t at = xml.find(" " + name + "=\"", from);
  return at == std::string::npos ? 0 : std::atof(xml.c_str() + at + name.size() + 3);
}

}  // namespace detail

inline Layout Read(const std::string& pdf) {
  const std::string xml = pdf_tools::Output("pdftotext -bbox-layout '" + pdf + "' - 2>/dev/null");
  Layout layout;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    if (xml.compare(at, 6, "<page ") == 0) {
      layout.pages.push_back(
          {detail::Attribute(xml, at, "width"), detail::Attribute(xml, at, "height")});
    } else if (xml.compare(at, 6, "<line ") == 0) {
      Line line{int(layout.pages.size()),
                "",
                {detail::Attribute(xml, at, "xMin"), detail::Attribute(xml, at, "yMin"),
                 detail::Attribute(xml, at, "xMax"), detail::Attribute(xml, at, "yMax")}};
      const size_t end = xml.find("</line>", at);
      for (size_t w = xml.find("<word ", at); w < end; w = xml.find("<word ", w + 1)) {
        const size_t text = xml.find('>', w) + 1;
        if (!line.text.empty()) line.text += ' ';
        line.text += xml.substr(text, xml.find('<', text) - text);
      }
      layout.lines.push_back(line);
    }
  }
  return layout;
}

// One page drawn in shades of grey, 0 black to 255 white, at dpi pixels to the inch.
struct Raster {
  int width = 0, height = 0, dpi = 0;
  std::vector<unsigned char> pixels;
  // The pixel that holds the point (x, y), in points; white outside the page.
  int At(double x, double y) const {
    const int column = int(x * dpi / 72), row = int(y * dpi / 72);
    if (column < 0 || row < 0 || column >= width || row >= height) return 255;
    return pixels[size_t(row) * size_t(width) + size_t(column)];
  }
};

inline Raster Draw(const std::string& pdf, int page, int dpi, const std::string& scratch) {
  const std::string p = std::to_string(page);
  pdf_tools::Output("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " -f " + p + " -l " +
                    p + " '" + pdf + "' '" + scratch + "'");
  std::ifstream in(scratch + ".pgm", std::ios::binary);
  Raster r;
  r.dpi = dpi;
  std::string magic;
  int most = 0;
  in >> magic >> r.width >> r.height >> most;
  in.get();  // the one white space before the pixels
  if (magic != "P5" || most != 255) return {};
  r.pixels.assign(std::istreambuf_iterator<char>(in), {});
  std::remove((scratch + ".pgm").c_str());
  if (r.pixels.size() != size_t(r.width) * size_t(r.height)) return {};
  return r;
}

}  // namespace pdf_layout
