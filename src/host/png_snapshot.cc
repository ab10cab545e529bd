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

// Reads any PNG, converted by libpng to 8-bit RGB.
std::optional<RgbPicture> ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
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

}  // namespace corvan
