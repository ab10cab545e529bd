// PNG writing and reading with libpng's simplified API.
#include "host/png_snapshot.h"

#include <png.h>

#include <cstring>

namespace corvan {

// Resolves the colour numbers through the palette and writes 8-bit RGB.
bool WritePngSnapshot(const Frame& frame, const std::string& path) {
  std::vector<uint8_t> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (uint8_t colour : frame.pixels) {
    const Rgb& shade = kPcPalette[colour & 15];
    rgb.insert(rgb.end(), {shade.red, shade.green, shade.blue});
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  const int written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return written != 0;
}

// Writes the colour numbers with the PC palette as the colour map.
std::string EncodePng(const Frame& frame) {
  std::vector<uint8_t> colour_map;
  for (const Rgb& shade : kPcPalette)
    colour_map.insert(colour_map.end(), {shade.red, shade.green, shade.blue});
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(kPcPalette.size());
  png_alloc_size_t size = 0;
  std::string bytes;
  if (png_image_write_get_memory_size(image, size, 0, frame.pixels.data(), 0, colour_map.data())) {
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, frame.pixels.data(), 0,
                                   colour_map.data())) {
      size = 0;
    }
    bytes.resize(size);
  }
  png_image_free(&image);
  return bytes;
}

namespace {

// Finishes a read begun by libpng, converted to 8-bit RGB.
std::optional<RgbPicture> FinishRead(png_image& image) {
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  RgbPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.pixels.reserve(rgb.size() / 3);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return picture;
}

}  // namespace

// Reads any PNG file.
std::optional<RgbPicture> ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  return FinishRead(image);
}

// Reads PNG bytes.
std::optional<RgbPicture> DecodePng(std::string_view bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  return FinishRead(image);
}

}  // namespace corvan
