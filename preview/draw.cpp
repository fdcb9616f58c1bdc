// Drawing pages with cairo into PNG images and PDF documents held in memory.
#include "preview/draw.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "preview/charsets.h"
#include "preview/grey_png.h"
#include "preview/reader.h"

namespace preview {

namespace {

constexpr const char* kFont = "DejaVu Sans Mono";

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The fonts of one drawing: DejaVu Sans Mono in its four faces, and its sizes as the pages
// ask for them, made once each.
class Fonts {
 public:
  explicit Fonts(const cairo_matrix_t& ctm) : ctm_(ctm), options_(cairo_font_options_create()) {
    for (int k = 0; k < 4; ++k)
      faces_[k] = cairo_toy_font_face_create(
          kFont, k & 2 ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
          k & 1 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // The pitch is the printer's: no advance rounded to whole pixels.
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    // The advance of a character at a size of one, measured large.
    cairo_matrix_t large, unit;
    cairo_matrix_init_scale(&large, 1000, 1000);
    cairo_matrix_init_identity(&unit);
    cairo_scaled_font_t* font = cairo_scaled_font_create(faces_[0], &large, &unit, options_);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(font, "M", &extents);
    advance_ = extents.x_advance > 0 ? extents.x_advance / 1000 : 0.6;
    cairo_scaled_font_destroy(font);
  }
  ~Fonts() {
    for (auto& [style, font] : sizes_) cairo_scaled_font_destroy(font);
    for (cairo_font_face_t* face : faces_) cairo_font_face_destroy(face);
    cairo_font_options_destroy(options_);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The font of a style: the printer's fixed pitch, whatever the height of its characters.
  cairo_scaled_font_t* Of(const TextStyle& s) {
    for (auto& [style, font] : sizes_)
      if (style.advance == s.advance && style.points == s.points && style.bold == s.bold &&
          style.italic == s.italic)
        return font;
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, s.advance / advance_, s.points / 72);
    sizes_.push_back({s, cairo_scaled_font_create(faces_[(s.bold ? 1 : 0) + (s.italic ? 2 : 0)], &m,
                                                  &ctm_, options_)});
    return sizes_.back().second;
  }

 private:
  cairo_matrix_t ctm_;
  cairo_font_options_t* options_;
  cairo_font_face_t* faces_[4];
  double advance_ = 0.6;
  std::vector<std::pair<TextStyle, cairo_scaled_font_t*>> sizes_;
};

// What a drawing is made on: a colour surface (the PDF's), painted white first, or a surface
// of ink alone (the PNG's, alpha only: a quarter of the bytes to fill), whose grey is the
// ink's complement and on which the paper is the surface as it starts.
enum class Surface { kColour, kInk };

// The outlines' faint blue-grey, and as ink the share of black that gives its grey.
constexpr double kOutlineRgb[3] = {0.78, 0.82, 0.88};
constexpr double kOutlineInk = 1 - (0.299 * 0.78 + 0.587 * 0.82 + 0.114 * 0.88);

// The sheets' label outlines, drawn once for as long as the pages have the same ones: a PDF
// holds them once, and each page only names them.
struct Outlines {
  Surface surface = Surface::kColour;
  std::vector<LabelOutline> labels;
  cairo_surface_t* drawn = nullptr;
  ~Outlines() {
    if (drawn) cairo_surface_destroy(drawn);
  }
};

// Neighbours apart by a small gap, with rounded corners (quarter circles as Bezier curves,
// their control points k of the radius from the corner's ends).
void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
  const double c = r * 0.4477;
  cairo_move_to(cr, x + r, y);
  cairo_line_to(cr, x + w - r, y);
  cairo_curve_to(cr, x + w - c, y, x + w, y + c, x + w, y + r);
  cairo_line_to(cr, x + w, y + h - r);
  cairo_curve_to(cr, x + w, y + h - c, x + w - c, y + h, x + w - r, y + h);
  cairo_line_to(cr, x + r, y + h);
  cairo_curve_to(cr, x + c, y + h, x, y + h - c, x, y + h - r);
  cairo_line_to(cr, x, y + r);
  cairo_curve_to(cr, x, y + c, x + c, y, x + r, y);
  cairo_close_path(cr);
}

// The ellipse in the box given.
void Ellipse(cairo_t* cr, double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// The outlines on the page, at unit points or pixels an inch.
void DrawOutlines(cairo_t* cr, const Page& page, double unit, Outlines& outlines) {
  if (page.labels.empty()) return;
  if (outlines.drawn == nullptr || outlines.labels != page.labels) {
    if (outlines.drawn) cairo_surface_destroy(outlines.drawn);
    const cairo_rectangle_t extents = {0, 0, page.width * unit, page.height * unit};
    outlines.drawn = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* rc = cairo_create(outlines.drawn);
    cairo_scale(rc, unit, unit);
    // Each outline a ring between two shapes, one a line inside the other: a fill, cheaper
    // than a stroke.
    const double line = 0.01;
    for (const LabelOutline& l : page.labels) {
      if (l.shape == LabelOutline::Shape::kEllipse) {
        Ellipse(rc, l.x, l.y, l.width, l.height);
        Ellipse(rc, l.x + line, l.y + line, l.width - 2 * line, l.height - 2 * line);
        continue;
      }
      // A job's label is drawn a little inside the room it shares with its neighbours.
      const bool room = l.shape == LabelOutline::Shape::kRoom;
      const double inset = room ? 0.02 : 0;
      const double x = l.x + inset, y = l.y + inset, w = l.width - 2 * inset,
                   h = l.height - 2 * inset;
      if (w <= 2 * line || h <= 2 * line) continue;
      const double r = std::min(room ? 0.06 : l.corner, std::min(w, h) / 2);
      RoundedRectangle(rc, x, y, w, h, r);
      RoundedRectangle(rc, x + line, y + line, w - 2 * line, h - 2 * line, std::max(0.0, r - line));
    }
    cairo_set_fill_rule(rc, CAIRO_FILL_RULE_EVEN_ODD);
    if (outlines.surface == Surface::kInk)
      cairo_set_source_rgba(rc, 0, 0, 0, kOutlineInk);
    else
      cairo_set_source_rgb(rc, kOutlineRgb[0], kOutlineRgb[1], kOutlineRgb[2]);
    cairo_fill(rc);
    cairo_destroy(rc);
    outlines.labels = page.labels;
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, outlines.drawn, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The page's text, a glyph list for each font, and its underlines.
void DrawText(cairo_t* cr, const Page& page, Fonts& fonts) {
  std::vector<std::pair<cairo_scaled_font_t*, std::vector<cairo_glyph_t>>> lists;
  std::string text;
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const TextRun& run : page.runs) {
    const TextStyle& s = run.style;
    cairo_scaled_font_t* font = fonts.Of(s);
    auto list = std::find_if(lists.begin(), lists.end(), [&](auto& l) { return l.first == font; });
    if (list == lists.end()) list = lists.insert(lists.end(), {font, {}});
    const double baseline = run.y + s.line * 0.78;
    text.clear();
    for (char32_t ch : run.text) AppendUtf8(text, ch);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, run.x, baseline, text.data(), int(text.size()),
                                         &glyphs, &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS)
      list->second.insert(list->second.end(), glyphs, glyphs + count);
    cairo_glyph_free(glyphs);
    if (s.underline) {
      cairo_move_to(cr, run.x, baseline + s.points / 72 / 8);
      cairo_rel_line_to(cr, double(run.text.size()) * s.advance, 0);
      cairo_set_line_width(cr, s.points / 72 / 16);
      cairo_stroke(cr);
    }
  }
  for (auto& [font, glyphs] : lists) {
    cairo_set_scaled_font(cr, font);
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  }
}

// The page in inches on a surface of unit points or pixels an inch; fonts made for that unit.
void DrawPage(cairo_t* cr, const Page& page, double unit, Fonts& fonts, Outlines& outlines) {
  cairo_save(cr);
  cairo_scale(cr, unit, unit);
  if (outlines.surface == Surface::kColour) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  DrawOutlines(cr, page, unit, outlines);
  DrawText(cr, page, fonts);
  cairo_restore(cr);
}

cairo_matrix_t Scale(double unit) {
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, unit, unit);
  return m;
}

}  // namespace

bool DrawPng(const Page& page, double dpi, std::string& png) {
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_A8, int(page.width * dpi + 0.5), int(page.height * dpi + 0.5));
  cairo_t* cr = cairo_create(surface);
  {
    Fonts fonts(Scale(dpi));
    Outlines outlines;
    outlines.surface = Surface::kInk;
    DrawPage(cr, page, dpi, fonts, outlines);
  }
  cairo_destroy(cr);
  png.clear();
  const bool ok =
      cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && WriteInkPng(surface, png);
  cairo_surface_destroy(surface);
  return ok;
}

// Each page takes its own size before it is drawn; the document's first size is a stand-in.
struct PdfDrawing::State {
  explicit State(std::string& pdf)
      : surface(cairo_pdf_surface_create_for_stream(Append, &pdf, 612, 792)),
        cr(cairo_create(surface)) {}
  ~State() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
  Fonts fonts{Scale(72)};
  Outlines outlines;
};

PdfDrawing::PdfDrawing(std::string& pdf) {
  pdf.clear();
  state_ = std::make_unique<State>(pdf);
}

PdfDrawing::~PdfDrawing() = default;

void PdfDrawing::Add(const Page& page) {
  cairo_pdf_surface_set_size(state_->surface, page.width * 72, page.height * 72);
  DrawPage(state_->cr, page, 72, state_->fonts, state_->outlines);
  cairo_show_page(state_->cr);
}

bool PdfDrawing::Finish() {
  const bool drawn = cairo_status(state_->cr) == CAIRO_STATUS_SUCCESS;
  cairo_surface_finish(state_->surface);
  return drawn && cairo_surface_status(state_->surface) == CAIRO_STATUS_SUCCESS;
}

bool DrawPdf(const Document& doc, std::string& pdf) {
  PdfDrawing drawing(pdf);
  for (const Page& page : doc.pages) drawing.Add(page);
  return drawing.Finish();
}

void ReleaseFonts() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace preview
