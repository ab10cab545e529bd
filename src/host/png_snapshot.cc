// PNG writing and reading through the PNG module.
#include "host/png_snapshot.h"

#include <cstdlib>

#include "host/optional_module.h"
#include "modules/png/png_module.h"

namespace corvan {

// Resolves the colour numbers through the palette and writes 8-bit RGB.
bool WritePngSnapshot(const Frame& frame, const std::string& path) {
  const PngModule* png = Module<PngModule>();
  if (png == nullptr) return false;
  std::vector<uint8_t> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (uint8_t colour : frame.pixels) {
    const Rgb& shade = kPcPalette[colour & 15];
    rgb.insert(rgb.end(), {shade.red, shade.green, shade.blue});
  }
  return png->write_rgb(path.c_str(), rgb.data(), frame.width, frame.height) != 0;
}

// Reads any PNG as 8-bit RGB.
std::optional<RgbPicture> ReadPng(const std::string& path) {
  const PngModule* png = Module<PngModule>();
  unsigned char* rgb = nullptr;
  int width = 0, height = 0;
  if (png == nullptr || !png->read_rgb(path.c_str(), &rgb, &width, &height)) return std::nullopt;
  RgbPicture picture{width, height, {}};
  const size_t pixel_count = static_cast<size_t>(width) * static_cast<size_t>(height);
  picture.pixels.reserve(pixel_count);
  for (size_t i = 0; i < pixel_count; ++i) {
    picture.pixels.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
  }
  std::free(rgb);
  return picture;
}

}  // namespace corvan
