// What the PDF tools (poppler-utils) read back from a PDF file, for the tests of drawn jobs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pdf_tools {

// What a command prints on its standard output.
inline std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// The number of pages pdfinfo finds, as it prints it ("" when it finds no document).
inline std::string Pages(const std::string& pdf) {
  return Output("pdfinfo '" + pdf + "' 2>/dev/null | awk '/^Pages:/ { print $2 }'");
}

// The document's text, laid out as on the page.
inline std::string Text(const std::string& pdf) {
  return Output("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

// A page of a PDF file as pdftoppm rasterises it, in grey.
struct Raster {
  int width = 0, height = 0, dpi = 0;  // 0 wide when the page could not be rasterised
  std::string pixels;                  // a byte a pixel, row after row: 0 black, 255 white

  // The darkest pixel of an area in inches from the page's top left corner.
  int Darkest(double x0, double y0, double x1, double y1) const {
    int least = 255;
    for (int y = int(y0 * dpi); y < int(y1 * dpi) && y < height; ++y)
      for (int x = int(x0 * dpi); x < int(x1 * dpi) && x < width; ++x)
        if (x >= 0 && y >= 0) least = std::min(least, int(uint8_t(pixels[size_t(y * width + x)])));
    return least;
  }
};

// The page (from 1) at dpi dots an inch.
inline Raster Rasterise(const std::string& pdf, int page, int dpi) {
  const std::string p = std::to_string(page);
  const std::string pgm = Output("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + p + " -l " +
                                 p + " '" + pdf + "' 2>/dev/null");
  Raster r;
  int max = 0, read = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &r.width, &r.height, &max, &read) != 3 ||
      max != 255 || pgm.size() < size_t(read + 1) + size_t(r.width) * size_t(r.height))
    return {};
  r.dpi = dpi;
  r.pixels = pgm.substr(size_t(read + 1), size_t(r.width) * size_t(r.height));
  return r;
}

// The words of the document with their boxes in points (pdftotext -bbox), in reading order.
struct Word {
  std::string text;
  double x0, y0, x1, y1;
};
inline std::vector<Word> Words(const std::string& pdf) {
  const std::string html = Output("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  std::vector<Word> words;
  for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    Word w;
    int text = 0;
    if (std::sscanf(html.c_str() + at,
                    "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &w.x0, &w.y0,
                    &w.x1, &w.y1, &text) < 4 ||
        text == 0)
      continue;
    const size_t start = at + size_t(text), end = html.find("</word>", start);
    w.text = html.substr(start, end - start);
    words.push_back(w);
  }
  return words;
}

}  // namespace pdf_tools
