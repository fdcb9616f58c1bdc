// The grey PNG written with libpng's simplified interface, which keeps its error handling to
// itself.
#include "preview/grey_png.h"

#include <png.h>

namespace preview {

bool WriteInkPng(cairo_surface_t* ink, std::string& png) {
  cairo_surface_flush(ink);
  const int width = cairo_image_surface_get_width(ink);
  const int height = cairo_image_surface_get_height(ink);
  const int stride = cairo_image_surface_get_stride(ink);
  unsigned char* data = cairo_image_surface_get_data(ink);
  if (data == nullptr || width <= 0 || height <= 0 ||
      cairo_image_surface_get_format(ink) != CAIRO_FORMAT_A8)
    return false;
  // The paper's white where there is no ink.
  for (size_t k = 0; k < size_t(stride) * size_t(height); ++k) data[k] = 255 - data[k];
  cairo_surface_mark_dirty(ink);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_GRAY;
  // Rows of white paper and thin text: the fast setting compresses them well enough.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // Room for the image uncompressed, so that it is compressed once.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  png.resize(size);
  const bool ok =
      png_image_write_to_memory(&image, png.data(), &size, 0, data, stride, nullptr) != 0;
  png.resize(ok ? size : 0);
  png_image_free(&image);
  return ok;
}

}  // namespace preview
