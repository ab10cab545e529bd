// The PNG module: PNG writing and reading with libpng's simplified API.
#include "png_module.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "../module_entry.h"

namespace corvan {
namespace {

// A libpng description of an 8-bit RGB picture.
png_image RgbImage(int width, int height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  return image;
}

// Writes 8-bit RGB to a file of that name.
int WriteRgb(const char* path, const unsigned char* rgb, int width, int height) {
  png_image image = RgbImage(width, height);
  const int written = png_image_write_to_file(&image, path, 0, rgb, 0, nullptr);
  png_image_free(&image);
  return written != 0 ? 1 : 0;
}

// Writes 8-bit RGB to an open stream.
int WriteRgbToStream(std::FILE* file, const unsigned char* rgb, int width, int height) {
  png_image image = RgbImage(width, height);
  const int written = png_image_write_to_stdio(&image, file, 0, rgb, 0, nullptr);
  png_image_free(&image);
  return written != 0 ? 1 : 0;
}

// Writes colour-map indexes as a palette PNG into memory.
int EncodePalette(const unsigned char* indexes, int width, int height,
                  const unsigned char* colour_map, int colours, unsigned char** png, size_t* size) {
  png_image image = RgbImage(width, height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(colours);
  png_alloc_size_t needed = 0;
  int done = 0;
  if (png_image_write_get_memory_size(image, needed, 0, indexes, 0, colour_map)) {
    auto* bytes = static_cast<unsigned char*>(std::malloc(needed > 0 ? needed : 1));
    if (bytes != nullptr &&
        png_image_write_to_memory(&image, bytes, &needed, 0, indexes, 0, colour_map)) {
      *png = bytes;
      *size = needed;
      done = 1;
    } else {
      std::free(bytes);
    }
  }
  png_image_free(&image);
  return done;
}

// Finishes a read begun by libpng, converted to 8-bit RGB.
int FinishRead(png_image& image, unsigned char** rgb, int* width, int* height) {
  image.format = PNG_FORMAT_RGB;
  auto* pixels = static_cast<unsigned char*>(std::malloc(PNG_IMAGE_SIZE(image)));
  if (pixels == nullptr || !png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
    std::free(pixels);
    png_image_free(&image);
    return 0;
  }
  *rgb = pixels;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return 1;
}

// Reads any PNG file.
int ReadRgb(const char* path, unsigned char** rgb, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return 0;
  return FinishRead(image, rgb, width, height);
}

// Reads PNG bytes in memory.
int ReadMemoryRgb(const char* bytes, size_t length, unsigned char** rgb, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, length)) return 0;
  return FinishRead(image, rgb, width, height);
}

constexpr PngModule kTable = {WriteRgb, WriteRgbToStream, EncodePalette, ReadRgb, ReadMemoryRgb};

}  // namespace
}  // namespace corvan

// The module's entry: its table for the version the program expects.
extern "C" __attribute__((visibility("default"))) const void* corvan_module_table(int version) {
  return version == corvan::PngModule::kVersion ? &corvan::kTable : nullptr;
}
