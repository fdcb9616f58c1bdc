// Pages made as characters land on them, and characters joined into runs.
#include "preview/sheets.h"

#include <cmath>
#include <cstdio>

#include "preview/reader.h"

namespace preview {

namespace {

// The first page held, finished and handed on.
void HandOn(Filler& f) {
  Page& page = f.doc.pages.front();
  if (f.finish) f.finish(f.handed, page);
  (*f.sink)(page);
  f.doc.pages.erase(f.doc.pages.begin());
  ++f.handed;
}

}  // namespace

Page* CurrentPage(Filler& f) {
  if (f.page >= kMaxPages) {
    if (f.doc.error.empty())
      f.doc.error = "the job fills more than " + std::to_string(kMaxPages) + " pages";
    return nullptr;
  }
  while (f.handed + f.doc.pages.size() <= f.page) {
    // The pages held are all behind the printer now, and so is each blank one it passes.
    if (f.sink != nullptr)
      while (!f.doc.pages.empty()) HandOn(f);
    f.doc.pages.push_back(f.blank);
  }
  return &f.doc.pages[f.page - f.handed];
}

bool PageMade(const Filler& f, size_t number) {
  return f.handed + f.doc.pages.size() > number;
}

bool PutChar(Filler& f, char32_t ch, double x, double y, const TextStyle& style) {
  Page* page = CurrentPage(f);
  if (page == nullptr) return false;
  if (page->runs.empty()) {
    // The dump's grid is the pitch and line spacing the page starts with.
    page->column = style.double_width ? style.advance / 2 : style.advance;
    page->line = style.line;
  }
  if (!page->runs.empty()) {
    TextRun& last = page->runs.back();
    const double end = last.x + double(last.text.size()) * last.style.advance;
    if (last.y == y && last.style == style && std::abs(end - x) < 1e-9) {
      last.text += ch;
      return true;
    }
  }
  page->runs.push_back({x, y, style, std::u32string(1, ch)});
  return true;
}

void FinishPages(Filler& f) {
  if (f.handed == 0 && f.doc.pages.empty()) f.doc.pages.push_back(f.blank);
  if (f.sink != nullptr) {
    while (!f.doc.pages.empty()) HandOn(f);
  } else if (f.finish) {
    for (size_t p = 0; p < f.doc.pages.size(); ++p) f.finish(p, f.doc.pages[p]);
  }
}

namespace {

std::string Inches(double length) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", length);
  std::string shown = text;
  shown.erase(shown.find_last_not_of('0') + 1);
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

}  // namespace

std::string PaperName(const std::string& name, double width, double height) {
  return name + " " + Inches(width) + " x " + Inches(height) + " in";
}

}  // namespace preview
