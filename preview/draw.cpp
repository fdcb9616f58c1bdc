// Drawing pages with cairo into PNG images and PDF documents held in memory.
#include "preview/draw.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "preview/charsets.h"
#include "preview/pdf.h"
#include "preview/reader.h"

namespace preview {

namespace {

constexpr const char* kFont = "DejaVu Sans Mono";

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The advance of the font's characters at a size of one unit.
double FontAdvance(cairo_t* cr) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 1);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "M", &extents);
  return extents.x_advance > 0 ? extents.x_advance : 0.6;
}

void DrawRun(cairo_t* cr, const TextRun& run, double font_advance) {
  const TextStyle& s = run.style;
  cairo_select_font_face(cr, kFont, s.italic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                         s.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // The fixed pitch of the printer, whatever the height of its characters.
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, s.advance / font_advance, s.points / 72);
  cairo_set_font_matrix(cr, &m);
  const double baseline = run.y + s.line * 0.78;
  std::string text;
  for (char32_t ch : run.text) AppendUtf8(text, ch);
  cairo_move_to(cr, run.x, baseline);
  cairo_show_text(cr, text.c_str());
  if (s.underline) {
    cairo_set_line_width(cr, s.points / 72 / 16);
    cairo_move_to(cr, run.x, baseline + s.points / 72 / 8);
    cairo_rel_line_to(cr, double(run.text.size()) * s.advance, 0);
    cairo_stroke(cr);
  }
}

// The page in inches on a surface of unit points or pixels an inch.
void DrawPage(cairo_t* cr, const Page& page, double unit) {
  cairo_save(cr);
  cairo_scale(cr, unit, unit);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.78, 0.82, 0.88);
  cairo_set_line_width(cr, 0.01);
  for (const LabelOutline& l : page.labels) {
    // Neighbours apart by a small gap, with rounded corners.
    const double x = l.x + 0.02, y = l.y + 0.02, w = l.width - 0.04, h = l.height - 0.04;
    const double r = std::min(0.06, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double font_advance = FontAdvance(cr);
  for (const TextRun& run : page.runs) DrawRun(cr, run, font_advance);
  cairo_restore(cr);
}

}  // namespace

bool DrawPng(const Page& page, double dpi, std::string& png) {
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, int(page.width * dpi + 0.5), int(page.height * dpi + 0.5));
  cairo_t* cr = cairo_create(surface);
  DrawPage(cr, page, dpi);
  cairo_destroy(cr);
  png.clear();
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                  cairo_surface_write_to_png_stream(surface, Append, &png) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool DrawPdf(const Document& doc, std::string& pdf) {
  pdf.clear();
  const Page& first = doc.pages.front();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(Append, &pdf, first.width * 72, first.height * 72);
  cairo_t* cr = cairo_create(surface);
  for (const Page& page : doc.pages) {
    cairo_pdf_surface_set_size(surface, page.width * 72, page.height * 72);
    DrawPage(cr, page, 72);
    cairo_show_page(cr);
  }
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

void ReleaseFonts() {
  cairo_debug_reset_static_data();
  FcFini();
}

bool JobToPdf(std::string_view job, std::string& pdf) {
  const Document doc = ReadJob(job, TellCommandSet(job));
  return doc.error.empty() && DrawPdf(doc, pdf);
}

}  // namespace preview
