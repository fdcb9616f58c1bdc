// The grey PNG written with libpng's simplified interface, which keeps its error handling to
// itself.
#include "preview/grey_png.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace preview {

namespace {

// The grey of a pixel of cairo's RGB24 (0x00RRGGBB in native order), weighted as the eye
// sees the channels (ITU-R BT.601).
png_byte Grey(uint32_t pixel) {
  const uint32_t r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
  return png_byte((r * 77 + g * 150 + b * 29 + 128) >> 8);
}

}  // namespace

bool WriteGreyPng(cairo_surface_t* surface, std::string& png) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || width <= 0 || height <= 0) return false;
  std::vector<png_byte> grey(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    png_byte* row = grey.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) row[x] = Grey(pixels[x]);
  }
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
      png_image_write_to_memory(&image, png.data(), &size, 0, grey.data(), width, nullptr) != 0;
  png.resize(ok ? size : 0);
  png_image_free(&image);
  return ok;
}

}  // namespace preview
